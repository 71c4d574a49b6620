// morvelan-cli back: the preview of a protocol whose files were partly moved since, undoing
// only the newest run, and runs cut short by SIGKILL or Ctrl+C, undone afterwards.
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cli/cli_process.h"
#include "engine/protocol_name.h"
#include "platform/file_system.h"
#include "protocol/protocol_file.h"
#include "protocol/rename_back.h"
#include "support/fixed_clock.h"
#include "support/kill_child_names.h"
#include "support/recording_pacer.h"
#include "support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;

CliResult Rename(const TempDir& dir, const Names& names, const char* prefix) {
    Names args = {"rename", "--yes", "--prefix", prefix, "--"};
    args.insert(args.end(), names.begin(), names.end());
    return RunCli(args, dir.Path());
}

void Move(const TempDir& dir, const std::string& from, const std::string& to) {
    ASSERT_EQ(RenameNoReplace(SystemFileSystem(), Here(), dir / from, dir / to), 0) << from;
}

// Said once, whatever the number of runs, instead of a failure for each heading pair.
const std::string kHeadingsPassed = "Hinweis: die Überschriftzeilen der Durchgänge sind keine "
                                    "Dateinamen und bleiben, wie sie sind.";

TEST(CliBack, DryRunListsExactlyThePairsThatWouldFailAndTouchesNothing) {
    TempDir dir;
    const Names names = {"a.txt", "b.txt", "c.txt", "d.txt"};
    for (const std::string& name : names) {
        dir.Touch(name);
    }
    ASSERT_EQ(Rename(dir, names, "n_").exitCode, 0);
    Move(dir, "n_b.txt", "weg.txt"); // moved away since
    dir.Touch("c.txt");              // its old name taken again
    const std::set<std::string> before = dir.Names();
    const std::string protocol = dir.Read(ProtocolFileName);
    const auto lines = ReadProtocolLines(dir / ProtocolFileName);

    const CliResult result = RunCli({"back", "--dry-run", dir.Path()});

    EXPECT_EQ(result.OutLines(), (Names{"n_d.txt → d.txt  wird zurückbenannt",
                                        "n_c.txt → c.txt  FEHLER: Name schon vergeben",
                                        "n_b.txt → b.txt  FEHLER: Datei nicht gefunden",
                                        "n_a.txt → a.txt  wird zurückbenannt", kHeadingsPassed,
                                        "Paare, die zurückbenannt würden: 2, nicht: 2"}));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(dir.Names(), before);
    EXPECT_EQ(dir.Read(ProtocolFileName), protocol);
}

// A run cut short leaves pairs it never reached: their new name is missing and their old one
// holds the file. The back and its dry run count them once as not reached, not as failures,
// and a back --last takes them as done, so that the run leaves the protocol.
TEST(CliBack, PairsARunNeverReachedAreCountedOnceAndDone) {
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "back --last" : "back");
        TempDir dir;
        const Names names = {"a.txt", "b.txt", "c.txt"};
        for (const std::string& name : names) {
            dir.Touch(name, name);
        }
        dir.Touch("old.txt", "older run");
        ASSERT_EQ(Rename(dir, {"old.txt"}, "o_").exitCode, 0);
        ASSERT_EQ(Rename(dir, names, "n_").exitCode, 0);
        // As if the run had been killed after its first file: the others keep their names.
        Move(dir, "n_b.txt", "b.txt");
        Move(dir, "n_c.txt", "c.txt");

        const CliResult dry = RunCli({"back", "--dry-run", "--last", dir.Path()});
        EXPECT_EQ(dry.exitCode, 0);
        EXPECT_EQ(dry.OutLines().back(), "Paare, die zurückbenannt würden: 1, nicht: 0, "
                                         "nicht erreicht: 2");

        Names args = {"back", "--yes"};
        if (last) {
            args.push_back("--last");
        }
        args.push_back(dir.Path());
        const CliResult back = RunCli(args);

        EXPECT_EQ(back.exitCode, 0) << back.out;
        const Names out = back.OutLines();
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out[0], "n_a.txt → a.txt  zurückbenannt");
        // The full back gives the older run's file its name back too.
        const std::string summary = last ? "Paare zurückbenannt: 1, nicht: 0, nicht erreicht: 2"
                                         : "Paare zurückbenannt: 2, nicht: 0, nicht erreicht: 2";
        EXPECT_NE(std::find(out.begin(), out.end(), summary), out.end()) << back.out;
        EXPECT_EQ(std::count_if(out.begin(), out.end(),
                                [](const std::string& line) {
                                    return line.find("b.txt") != std::string::npos ||
                                           line.find("c.txt") != std::string::npos;
                                }),
                  0)
            << back.out;
        EXPECT_EQ(dir.Read("a.txt"), "a.txt");
        EXPECT_EQ(dir.Read("c.txt"), "c.txt");
        if (last) {
            EXPECT_EQ(out.back(), "Der neueste Durchgang ist aus dem Protokoll entfernt; ältere "
                                  "bleiben zurückbenennbar.");
            EXPECT_EQ(dir.Read("o_old.txt"), "older run");
            // The older run is next.
            const CliResult older = RunCli({"back", "--yes", "--last", dir.Path()});
            EXPECT_EQ(older.exitCode, 0) << older.out;
            EXPECT_EQ(dir.Read("old.txt"), "older run");
        } else {
            EXPECT_EQ(dir.Read("old.txt"), "older run");
        }
    }
}

// Pairs of later runs free and take names for the pairs of earlier ones, as the walk will.
// A ring swap (2 → T aside, 3 → 2, 1 → 3, T → 1) killed after some of its renames leaves
// pairs it recorded but never carried out, each finding both its names held. Every kind of
// back gives each file its first name and counts those pairs as not reached, not as
// failures.
TEST(CliBack, AKilledRingSwapComesBackWithoutAFailure) {
    const std::vector<std::pair<std::string, std::string>> swap = {
        {"2.txt", "T.txt"}, {"3.txt", "2.txt"}, {"1.txt", "3.txt"}, {"T.txt", "1.txt"}};
    const std::map<std::string, std::string> first = {
        {"1.txt", "one"}, {"2.txt", "two"}, {"3.txt", "three"}};
    const std::vector<Names> backs = {{"back", "--dry-run"},
                                      {"back", "--dry-run", "--last"},
                                      {"back", "--yes"},
                                      {"back", "--yes", "--last"}};
    for (std::size_t done = 0; done <= swap.size(); ++done) {
        for (Names args : backs) {
            SCOPED_TRACE(std::to_string(done) + " renames done, " + args.back());
            TempDir dir;
            dir.Touch("x.txt", "older run");
            ASSERT_EQ(Rename(dir, {"x.txt"}, "o_").exitCode, 0);
            for (const auto& [name, content] : first) {
                dir.Touch(name, content);
            }
            for (std::size_t k = 0; k < done; ++k) {
                Move(dir, swap[k].first, swap[k].second);
            }
            // The pair moving a file aside is recorded first, the others once it is done.
            Names rows;
            for (std::size_t k = 0; k < (done == 0 ? 1 : swap.size()); ++k) {
                rows.insert(rows.end(), {swap[k].first, swap[k].second});
            }
            FixedClock clock;
            WriteRenameProtocol(dir.Path(), rows, clock);

            args.push_back(dir.Path());
            const CliResult back = RunCli(args);

            EXPECT_EQ(back.exitCode, 0) << back.out;
            EXPECT_EQ(back.out.find("FEHLER"), std::string::npos) << back.out;
            const Names out = back.OutLines();
            EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const std::string& line) {
                return line.find(", nicht: 0") != std::string::npos;
            })) << back.out;
            if (args[1] == "--yes") {
                for (const auto& [name, content] : first) {
                    EXPECT_EQ(dir.Read(name), content) << name;
                }
                EXPECT_EQ(dir.Read(args.size() == 3 ? "x.txt" : "o_x.txt"), "older run");
            }
        }
    }
}

TEST(CliBack, DryRunFollowsTheWalkThroughSeveralRuns) {
    TempDir dir;
    dir.Touch("x.txt");
    ASSERT_EQ(Rename(dir, {"x.txt"}, "y_").exitCode, 0);
    ASSERT_EQ(Rename(dir, {"y_x.txt"}, "z_").exitCode, 0);
    dir.Touch("z_y_x.txt.neu");

    const CliResult result = RunCli({"back", "--dry-run", "--json", dir.Path()});

    const Names lines = result.OutLines();
    ASSERT_EQ(lines.size(), 5u) << result.out;
    EXPECT_EQ(
        lines[0],
        R"({"line":7,"old":"z_y_x.txt","new":"y_x.txt","status":"würde zurückbenannt","error":null})");
    EXPECT_NE(lines[1].find(R"("status":"überschrift")"), std::string::npos);
    EXPECT_EQ(
        lines[2],
        R"({"line":3,"old":"y_x.txt","new":"x.txt","status":"würde zurückbenannt","error":null})");
    EXPECT_EQ(lines[4],
              R"({"summary":true,"restored":2,"failed":0,"notReached":0,"messages":[],"exit":0})");
    EXPECT_EQ(result.exitCode, 0);
    // In text the heading pairs of both runs are one note.
    EXPECT_EQ(
        RunCli({"back", "--dry-run", dir.Path()}).OutLines(),
        (Names{"z_y_x.txt → y_x.txt  wird zurückbenannt", "y_x.txt → x.txt  wird zurückbenannt",
               kHeadingsPassed, "Paare, die zurückbenannt würden: 2, nicht: 0"}));
}

TEST(CliBack, LastUndoesTheNewestRunOnlyAndKeepsWhatFailedForLater) {
    TempDir dir;
    dir.Touch("a.txt", "A");
    dir.Touch("b.txt", "B");
    ASSERT_EQ(Rename(dir, {"a.txt", "b.txt"}, "A_").exitCode, 0);
    const auto firstRun = ReadProtocolLines(dir / ProtocolFileName);
    ASSERT_EQ(Rename(dir, {"A_a.txt", "A_b.txt"}, "B_").exitCode, 0);
    const auto bothRuns = ReadProtocolLines(dir / ProtocolFileName);
    Move(dir, "B_A_b.txt", "weg");

    // B_A_b.txt is away: A_a.txt comes back, the pair of B_A_b.txt stays under its heading.
    const CliResult first = RunCli({"back", "--last", "--yes", dir.Path()});
    EXPECT_EQ(first.exitCode, 3) << first.out << first.err;
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"A_a.txt", "weg", ProtocolFileName}));
    Names kept = firstRun;
    kept.insert(kept.end(), {bothRuns[6], bothRuns[7], "A_b.txt", "B_A_b.txt"});
    EXPECT_EQ(ReadProtocolLines(dir / ProtocolFileName), kept);

    // Back again, the second --last finishes the newest run; the first stays undoable.
    Move(dir, "weg", "B_A_b.txt");
    const CliResult second = RunCli({"back", "--last", "--yes", dir.Path()});
    EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"A_a.txt", "A_b.txt", ProtocolFileName}));
    EXPECT_EQ(ReadProtocolLines(dir / ProtocolFileName), firstRun);

    const CliResult all = RunCli({"back", "--yes", dir.Path()});
    EXPECT_EQ(all.exitCode, 0) << all.out << all.err;
    EXPECT_EQ(dir.Read("a.txt"), "A");
    EXPECT_EQ(dir.Read("b.txt"), "B");
    EXPECT_FALSE(dir.Has(ProtocolFileName));
}

constexpr int kFiles = 20000;

class InterruptedCli : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < kFiles; ++i) {
            dir.Touch(KillChildOldName(i), "content " + std::to_string(i));
        }
    }

    bool Exists(const std::string& name) const {
        struct stat st {};
        return ::lstat((dir / name).c_str(), &st) == 0;
    }
    // Waits (busily: the run is quick) until the name exists; false when the process ended.
    bool WaitFor(const std::string& name, pid_t pid) const {
        while (!Exists(name)) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                return false;
            }
        }
        return true;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& name : dir.Names()) {
            n += name.starts_with(prefix) ? 1 : 0;
        }
        return n;
    }
    static std::string NewName(int i) { return "r_" + KillChildOldName(i); }

    void ExpectAllRestored() {
        for (int i = 0; i < kFiles; ++i) {
            ASSERT_EQ(dir.Read(KillChildOldName(i)), "content " + std::to_string(i)) << i;
        }
        EXPECT_EQ(Count("r_"), 0);
        EXPECT_FALSE(dir.Has(ProtocolFileName));
    }

    TempDir dir;
};

TEST_F(InterruptedCli, KilledRunIsUndoneByTheWindowsRenameBack) {
    CliProcess run({"rename", "--yes", "--prefix", "r_", "--all", "."}, dir.Path());
    ASSERT_GT(run.Pid(), 0);
    ASSERT_TRUE(WaitFor(NewName(0), run.Pid())) << "the run ended before its first file";
    ::kill(run.Pid(), SIGKILL);
    const int status = run.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it could be killed";
    const int renamed = Count("r_");
    ASSERT_GE(renamed, 1);
    ASSERT_LT(renamed, kFiles) << "not killed part-way";

    class NoProgress : public RenameBackProgress {
        void SetMaximum(int) override {}
        void SetPosition(int) override {}
    } progress;
    RecordingPacer pacer;
    FixedClock clock;
    const RenameBackResult result =
        RenameBack(ReadProtocolLines(dir / ProtocolFileName), dir.Path(), SystemFileSystem(), pacer,
                   clock, progress);

    EXPECT_EQ(result.protocol, ProtocolOutcome::Renamed);
    ExpectAllRestored();
}

TEST_F(InterruptedCli, CtrlCStopsARenameAfterTheCurrentFileAndBackRestoresEverything) {
    CliProcess run({"rename", "--yes", "--prefix", "r_", "--all", "."}, dir.Path());
    ASSERT_TRUE(WaitFor(NewName(0), run.Pid())) << "the run ended before its first file";
    ::kill(run.Pid(), SIGINT);
    const CliResult stopped = run.Finish();
    ASSERT_EQ(stopped.exitCode, 3) << stopped.out << stopped.err;
    EXPECT_NE(stopped.out.find("Abgebrochen (Strg+C)"), std::string::npos) << stopped.out;
    const int renamed = Count("r_");
    ASSERT_LT(renamed, kFiles) << "not stopped part-way";
    // The protocol keeps exactly the files that were renamed.
    EXPECT_EQ(ReadProtocolLines(dir / ProtocolFileName).size(), 2u + 2u * renamed);

    const CliResult back = RunCli({"back", "--yes", dir.Path()});

    EXPECT_EQ(back.exitCode, 0) << back.err;
    ExpectAllRestored();
}

TEST_F(InterruptedCli, CtrlCStopsABackAndASecondBackRestoresTheRest) {
    ASSERT_EQ(RunCli({"rename", "--yes", "--prefix", "r_", "--all", "."}, dir.Path()).exitCode, 0);
    ASSERT_EQ(Count("r_"), kFiles);

    CliProcess back({"back", "--yes", "."}, dir.Path());
    // The walk starts with the last file.
    ASSERT_TRUE(WaitFor(KillChildOldName(kFiles - 1), back.Pid())) << "ended before the first";
    ::kill(back.Pid(), SIGINT);
    const CliResult stopped = back.Finish();
    ASSERT_EQ(stopped.exitCode, 3) << stopped.err;
    const int restored = Count("file_");
    ASSERT_LT(restored, kFiles) << "not stopped part-way";
    // The pairs given back have left the protocol.
    EXPECT_EQ(ReadProtocolLines(dir / ProtocolFileName).size(), 2u + 2u * (kFiles - restored));

    const CliResult rest = RunCli({"back", "--yes", dir.Path()});

    EXPECT_EQ(rest.exitCode, 0) << rest.err;
    ExpectAllRestored();
}

// A pair that failed stays in the protocol when the back is stopped: once its file is back
// under the new name, the next back gives it its old name.
TEST_F(InterruptedCli, CtrlCStopsABackAndAFailedPairStaysForTheNextBack) {
    ASSERT_EQ(RunCli({"rename", "--yes", "--prefix", "r_", "--all", "."}, dir.Path()).exitCode, 0);
    const int away = kFiles - 1; // the walk starts with it
    Move(dir, NewName(away), "weg");

    CliProcess back({"back", "--yes", "."}, dir.Path());
    ASSERT_TRUE(WaitFor(KillChildOldName(away - 1), back.Pid())) << "ended before the second";
    ::kill(back.Pid(), SIGINT);
    const CliResult stopped = back.Finish();
    ASSERT_EQ(stopped.exitCode, 3) << stopped.err;
    const int restored = Count("file_");
    ASSERT_LT(restored, kFiles - 1) << "not stopped part-way";
    // The pairs given back have left the protocol; the failed one is still there.
    EXPECT_EQ(ReadProtocolLines(dir / ProtocolFileName).size(), 2u + 2u * (kFiles - restored));

    Move(dir, "weg", NewName(away));
    const CliResult rest = RunCli({"back", "--yes", dir.Path()});

    EXPECT_EQ(rest.exitCode, 0) << rest.err;
    ExpectAllRestored();
}

} // namespace
