// Swaps, chains and cycles with morvelan-cli --chains: random plans over 2 to 50 files
// (numbering a random choice of files in a random order, so that new names are old names of
// other files), each run once untouched and checked against the plan's model, then killed
// with SIGKILL (strace's fault injection, on entry to the call, so the call never happens) at
// every call that gives or takes a name; after every kill the dry run of the rename back
// foresees no failure, and the rename back must leave exactly the first names and contents,
// with no temporary name, and report no failure. On tmpfs, bindfs and exFAT through
// FUSE. Also the numbered shift IMG_001…IMG_100 → IMG_002…IMG_101 and a three-cycle end to
// end.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "cli/cli_process.h"
#include "folder_check.h"
#include "support/temp_dir.h"
#include "support/test_mount.h"
#include "traced_run.h"

namespace {

using namespace traced;
// A plan: files named by numbers ("07.dat"), some of them loaded in some order and numbered
// from `start`, so that file k of the load order is to be named start + k.
struct Plan {
    std::vector<int> loaded; // the old numbers, in load order
    int start = 1;
    Files first; // every file of the folder with its content

    Args RenameArgs() const {
        Args args = {"rename", "--yes", "--chains", "--number", std::to_string(start),
                     "--fill", "0",     "--skip",   "4",        "--"};
        for (const int old : loaded) {
            args.push_back(Name(old));
        }
        return args;
    }
    // What the untouched run leaves: the model of the plan.
    Files Renamed() const {
        Files after = first;
        for (const int old : loaded) {
            after.erase(Name(old));
        }
        for (std::size_t k = 0; k < loaded.size(); ++k) {
            after[Name(start + static_cast<int>(k))] = first.at(Name(loaded[k]));
        }
        return after;
    }
    // Two digits at least, as numbering with the fill pattern "0" writes them.
    static std::string Name(int number) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.dat", number);
        return name;
    }
};

// 2 to 50 files, each a link of a chain or a cycle: the names 1…m hold files, n of them are
// loaded in a random order and numbered from 1 or 2, so that some take names that others
// leave, some go round, and a few take names nobody had. Every number a loaded file gets is
// either free or held by a loaded file, so the plan has no faults.
Plan RandomPlan(std::mt19937& random, int maxFiles) {
    Plan plan;
    const int n = 2 + static_cast<int>(random() % static_cast<unsigned>(maxFiles - 1));
    plan.start = 1 + static_cast<int>(random() % 2);
    // The names start … start+n-1 are the new ones; the loaded files are those names that
    // exist, plus some below start or beyond (fresh new names for them).
    std::vector<int> olds;
    for (int k = plan.start; k < plan.start + n; ++k) {
        olds.push_back(k);
    }
    // Some files come from beyond the numbered range: their numbers become free names.
    for (int& old : olds) {
        if (random() % 5 == 0) {
            old += n + 5;
        }
    }
    std::shuffle(olds.begin(), olds.end(), random);
    // A file that would keep its name uses up no number and shifts the others: none does.
    for (std::size_t k = 0; k < olds.size(); ++k) {
        if (olds[k] == plan.start + static_cast<int>(k)) {
            olds[k] += n + 5;
        }
    }
    plan.loaded = olds;
    for (const int old : olds) {
        plan.first[Plan::Name(old)] = "content " + std::to_string(old);
    }
    return plan;
}

std::unique_ptr<TempDir> Prepared(const std::string& parent, const Files& files) {
    auto folder = std::make_unique<TempDir>(parent);
    for (const auto& [name, content] : files) {
        folder->Touch(name, content);
    }
    return folder;
}

class ChainCrash : public ::testing::TestWithParam<MountKind> {
  protected:
    void SetUp() override {
        if (const int status = RunTraced({"-qq", "-o", "/dev/null"}, MORVELAN_CLI, {"--version"},
                                         logs_.Path(), logs_ / "probe");
            status != 0) {
            GTEST_SKIP() << (status < 0
                                 ? "strace is not installed"
                                 : "strace cannot trace here: " + ContentOf(logs_ / "probe"));
        }
        mount_ = std::make_unique<TestMount>(GetParam());
        if (mount_->Folder().empty()) {
            GTEST_SKIP() << "cannot mount here: " << mount_->WhyNot();
        }
    }

    TempDir logs_;
    std::unique_ptr<TestMount> mount_;
};

TEST_P(ChainCrash, AfterAKillAtAnyCallTheWayBackRestoresEveryNameAndLeavesNoTemporaryName) {
    const std::string label = std::string(MountKindName(GetParam())) + ": ";
    const auto started = std::chrono::steady_clock::now();
    // The same plans on every mount, each killed at every call.
    std::mt19937 random(38);
    std::vector<Plan> plans;
    for (int p = 0; p < 3; ++p) {
        plans.push_back(RandomPlan(random, 6));
    }
    for (int p = 0; p < 2; ++p) {
        plans.push_back(RandomPlan(random, 50));
    }

    Args failures;
    int points = 0;
    for (std::size_t p = 0; p < plans.size(); ++p) {
        const Plan& plan = plans[p];
        const Args args = plan.RenameArgs();
        const std::string where = label + "plan " + std::to_string(p) + " (" +
                                  Joined(Args(args.begin() + 3, args.end()), " ") + "): ";
        // Untouched: the run gives the model's names; a back gives the first ones.
        std::map<std::string, int> counts;
        {
            const auto folder = Prepared(mount_->Folder(), plan.first);
            const std::string trace = logs_ / "trace";
            const int status =
                RunTraced({"-f", "-qq", "-o", trace, "-e", "trace=?" + Joined(kNameCalls, ",?")},
                          MORVELAN_CLI, args, folder->Path(), logs_ / "log");
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << where << "the untouched run: " << ContentOf(logs_ / "log");
            ASSERT_EQ(Differences(*folder, plan.Renamed()), "") << where << "the untouched run";
            RunCli({"back", "--yes"}, folder->Path());
            ASSERT_EQ(Differences(*folder, plan.first), "") << where << "the back of it";
            counts = CallCounts(trace);
        }
        for (const auto& [call, count] : counts) {
            for (int k = 1; k <= count; ++k) {
                const std::string at = where + call + " " + std::to_string(k) + ": ";
                const auto folder = Prepared(mount_->Folder(), plan.first);
                const int status =
                    RunTraced({"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                               "inject=" + call + ":signal=KILL:when=" + std::to_string(k)},
                              MORVELAN_CLI, args, folder->Path(), logs_ / "log");
                if (!KilledBySigkill(status)) {
                    failures.push_back(at + "not killed: " + ContentOf(logs_ / "log"));
                    continue;
                }
                ++points;
                // The dry run foresees the same: nothing fails.
                if (const CliResult dry = RunCli({"back", "--dry-run"}, folder->Path());
                    dry.exitCode != 0) {
                    failures.push_back(at + "back --dry-run exited " +
                                       std::to_string(dry.exitCode) + ": " + dry.out);
                }
                const CliResult back = RunCli({"back", "--yes"}, folder->Path());
                if (const std::string wrong = Differences(*folder, plan.first); !wrong.empty()) {
                    failures.push_back(at + wrong + " (back exited " +
                                       std::to_string(back.exitCode) + ")");
                } else if (back.exitCode != 0) {
                    // Every name came back: a pair the run never carried out is no failure.
                    failures.push_back(at + "back exited " + std::to_string(back.exitCode) + ": " +
                                       back.out);
                }
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << label << plans.size() << " plans, " << points << " crash points in "
              << static_cast<int>(seconds) << " s; " << failures.size() << " faults\n";
    RecordProperty("crash_points", points);
    EXPECT_TRUE(failures.empty()) << Joined(failures, "\n");
}

INSTANTIATE_TEST_SUITE_P(Mounts, ChainCrash,
                         ::testing::Values(MountKind::Tmpfs, MountKind::Bindfs,
                                           MountKind::ExfatFuse),
                         [](const ::testing::TestParamInfo<MountKind>& info) {
                             std::string name = MountKindName(info.param);
                             std::erase_if(name, [](char c) {
                                 return !std::isalnum(static_cast<unsigned char>(c));
                             });
                             return name;
                         });

// End to end in a plain folder: the numbered shift and a three-cycle, renamed and given back.
TEST(ChainCli, TheNumberedShiftAndAThreeCycleRenameAndComeBack) {
    struct Case {
        const char* name;
        Files first;
        Args rename;
        Files renamed;
    };
    Case shift{
        "IMG_001 … IMG_100 one up",
        {},
        {"rename", "--yes", "--chains", "--number", "2", "--prefix", "IMG_", "--fill", "00", "--"},
        {}};
    for (int k = 1; k <= 100; ++k) {
        const auto numbered = [](int n) {
            std::string number = std::to_string(n);
            number.insert(0, 3 - std::min<std::size_t>(3, number.size()), '0');
            return "IMG_" + number + ".jpg";
        };
        const std::string name = numbered(k);
        const std::string next = numbered(k + 1);
        shift.first[name] = "photo " + std::to_string(k);
        shift.renamed[next] = "photo " + std::to_string(k);
        shift.rename.push_back(name);
    }
    const Case cycle{"three-cycle",
                     {{"1.txt", "one"}, {"2.txt", "two"}, {"3.txt", "three"}},
                     {"rename", "--yes", "--chains", "--number", "1", "--fill", "", "--", "2.txt",
                      "3.txt", "1.txt"},
                     {{"1.txt", "two"}, {"2.txt", "three"}, {"3.txt", "one"}}};
    for (const Case& c : {shift, cycle}) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        for (const auto& [name, content] : c.first) {
            folder.Touch(name, content);
        }
        // Without --chains the test run refuses; with it, it passes.
        Args test = c.rename;
        test[0] = "test";
        test.erase(std::find(test.begin(), test.end(), "--yes"));
        test.erase(std::find(test.begin(), test.end(), "--chains"));
        EXPECT_EQ(RunCli(test, folder.Path()).exitCode, 1);
        test.insert(test.begin() + 1, "--chains");
        const CliResult tested = RunCli(test, folder.Path());
        EXPECT_EQ(tested.exitCode, 0) << tested.out << tested.err;

        const CliResult renamed = RunCli(c.rename, folder.Path());
        EXPECT_EQ(renamed.exitCode, 0) << renamed.out << renamed.err;
        EXPECT_EQ(Differences(folder, c.renamed), "");
        RunCli({"back", "--yes"}, folder.Path());
        EXPECT_EQ(Differences(folder, c.first), "");
    }
}

// A rename that fails (strace makes the k-th one answer EACCES) takes the whole run back:
// every file has its first name, none a temporary one, the run's block has given way to a
// rename-back block, and a rename back afterwards changes nothing.
TEST(ChainCli, AFailedRenameTakesTheRunBackAndLeavesARenameBackBlockInItsPlace) {
    TempDir logs;
    if (RunTraced({"-qq", "-o", "/dev/null"}, MORVELAN_CLI, {"--version"}, logs.Path(),
                  logs / "probe") != 0) {
        GTEST_SKIP() << "strace cannot run here";
    }
    // A swap (02 ↔ 01), a chain (08 → 04 → 03) and a three-cycle (06 → 05, 07 → 06, 05 → 07):
    // two files aside, then seven renames.
    Plan plan;
    plan.loaded = {2, 1, 4, 8, 6, 7, 5};
    for (const int old : plan.loaded) {
        plan.first[Plan::Name(old)] = "content " + std::to_string(old);
    }
    const Args args = plan.RenameArgs();
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE("rename " + std::to_string(k) + " fails");
        TempDir folder;
        folder.Touch("Morvelan.KQ", "older line\r\nolder line\r\n");
        for (const auto& [name, content] : plan.first) {
            folder.Touch(name, content);
        }
        const int status = RunTraced({"-f", "-qq", "-o", "/dev/null", "-e", "trace=renameat2", "-e",
                                      "inject=renameat2:error=EACCES:when=" + std::to_string(k)},
                                     MORVELAN_CLI, args, folder.Path(), logs / "log");
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3) << ContentOf(logs / "log");
        EXPECT_EQ(Differences(folder, plan.first), "") << ContentOf(logs / "log");
        std::string protocol = folder.Read("Morvelan.KQ");
        EXPECT_TRUE(protocol.starts_with("older line\r\nolder line\r\n°°°  Protokoll")) << protocol;
        EXPECT_TRUE(protocol.ends_with("ZURÜCK-BENENNEN  AUSGEFÜHRT  >>  Morvelan.KQ  \r\n"))
            << protocol;
        EXPECT_EQ(std::count(protocol.begin(), protocol.end(), '\n'), 4) << protocol;

        RunCli({"back", "--yes"}, folder.Path());
        EXPECT_EQ(Differences(folder, plan.first), "");
    }
}

} // namespace
