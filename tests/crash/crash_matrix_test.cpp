// The crash matrix: the real morvelan-cli, and the window's run in the kill tests' child
// process, are killed with SIGKILL (through strace's fault injection, on entry to the
// call, so the call itself never happens) at the k-th call of each system call that gives
// or takes away a name, for k = 1, 2, ... until the run gets through, during a rename, a
// rename back and a back --last, on tmpfs, bindfs and exFAT through FUSE. After each kill the way
// back (a second time when the first does not finish) must leave exactly the names and contents the
// folder had before the undone run: nothing empty, hidden or doubled, nothing lost; after a back
// --last, one more must then undo the older run too. Each case lists every point that is not
// restored at its end, and prints how many points it checked and how long it took.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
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
using Args = std::vector<std::string>;
const Files kFirstFiles = {{"IMG_1.JPG", "one"}, {"IMG_2.JPG", "two"}, {"IMG_3.JPG", "three"}};

Files WithPrefix(const Files& files, const std::string& prefix) {
    Files renamed;
    for (const auto& [name, content] : files) {
        renamed[prefix + name] = content;
    }
    return renamed;
}

Args RenameArgs(const Args& options, const Files& files) {
    Args args = {"rename", "--yes"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--");
    for (const auto& entry : files) {
        args.push_back(entry.first);
    }
    return args;
}

// The window's run without a window: the same engine in a child process.
const Files kWindowFiles = {
    {"file_00000.dat", "one"}, {"file_00001.dat", "two"}, {"file_00002.dat", "three"}};

struct Scenario {
    std::string name;
    std::vector<Args> before; // morvelan-cli runs that complete before the one that is killed
    Args killed;              // a rename or a back
    Args wayBack;             // morvelan-cli
    Files expected;
    // What one more way back must leave after that, where it has something left to undo.
    Files afterOneMore;
    Files first = kFirstFiles;
    std::string program = MORVELAN_CLI; // the one that is killed
};

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> scenarios = [] {
        const Args prefix = RenameArgs({"--prefix", "X_"}, kFirstFiles);
        // Only the letter case changes: a plain rename where case counts, a new spelling
        // of the same name on exFAT.
        const Args caseOnly = RenameArgs({"--search", "IMG", "--replace", "img"}, kFirstFiles);
        const Args back = {"back", "--yes"};
        const Args backLast = {"back", "--last", "--yes"};
        const Files older = WithPrefix(kFirstFiles, "A_");
        return std::vector<Scenario>{
            {"PrefixRename", {}, prefix, back, kFirstFiles, {}},
            {"CaseOnlyRename", {}, caseOnly, back, kFirstFiles, {}},
            {"BackOfPrefixRename", {prefix}, back, back, kFirstFiles, {}},
            {"BackOfCaseOnlyRename", {caseOnly}, back, back, kFirstFiles, {}},
            {"BackLastOfTwoRuns",
             {RenameArgs({"--prefix", "A_"}, kFirstFiles), RenameArgs({"--prefix", "B_"}, older)},
             backLast,
             backLast,
             older,
             kFirstFiles},
            // Through the window's helper in the files' folder (its run writes the names
            // renamed_NNNNN.dat), undone by morvelan-cli.
            {"WindowRunRename",
             {},
             {"rename", "./", std::to_string(kWindowFiles.size()), "-1"},
             back,
             kWindowFiles,
             {},
             kWindowFiles,
             RENAME_CHILD},
            {"WindowRunBack",
             {RenameArgs({"--search", "file", "--replace", "renamed"}, kWindowFiles)},
             {"back", "./", "-1"},
             back,
             kWindowFiles,
             {},
             kWindowFiles,
             RENAME_CHILD},
        };
    }();
    return scenarios;
}

// How a traced run ended, in words, when it neither finished well nor died of SIGKILL.
std::string UnexpectedEnd(int status, const std::string& log) {
    std::string text = WIFEXITED(status)     ? "exited " + std::to_string(WEXITSTATUS(status))
                       : WIFSIGNALED(status) ? "died of signal " + std::to_string(WTERMSIG(status))
                                             : "ended with status " + std::to_string(status);
    std::string output = ContentOf(log);
    std::replace(output.begin(), output.end(), '\n', ' ');
    return output.empty() ? text : text + ": " + output;
}

// The folder's entries besides the protocol files, with their contents.
std::string Listing(const TempDir& folder) {
    std::string text;
    for (const std::string& name : folder.Names()) {
        if (!IsProtocolFile(name)) {
            text += (text.empty() ? "" : ", ") + name + "=" + Quoted(folder.Read(name));
        }
    }
    return text;
}

class CrashMatrix : public ::testing::TestWithParam<std::tuple<MountKind, int>> {
  protected:
    void SetUp() override {
        if (int status = RunTraced({"-qq", "-o", "/dev/null"}, MORVELAN_CLI, {"--version"},
                                   logs_.Path(), logs_ / "probe");
            status != 0) {
            GTEST_SKIP() << (status < 0 ? std::string("strace is not installed")
                                        : "strace cannot trace here: " +
                                              UnexpectedEnd(status, logs_ / "probe"));
        }
        mount_ = std::make_unique<TestMount>(std::get<0>(GetParam()));
        if (mount_->Folder().empty()) {
            GTEST_SKIP() << "cannot mount here: " << mount_->WhyNot();
        }
    }

    const Scenario& scenario() const { return Scenarios()[std::get<1>(GetParam())]; }

    // A fresh folder on the mount with the first files, after the scenario's complete runs.
    std::unique_ptr<TempDir> Prepared() const {
        auto folder = std::make_unique<TempDir>(mount_->Folder());
        for (const auto& [name, content] : scenario().first) {
            folder->Touch(name, content);
        }
        for (const Args& run : scenario().before) {
            const CliResult result = RunCli(run, folder->Path());
            EXPECT_EQ(result.exitCode, 0) << Joined(run, " ") << ": " << result.out << result.err;
        }
        return folder;
    }

    // Runs the way back, and once more when it does not finish: after a back --last that
    // finished, another would rightly undo the older run as well. Returns what differs from
    // the expected names, then from those one more way back must leave; `exits` gets the
    // exit codes of the ways back.
    std::string Undo(const TempDir& folder, std::string& exits) const {
        const Scenario& at = scenario();
        int exitCode = RunCli(at.wayBack, folder.Path()).exitCode;
        exits = std::to_string(exitCode);
        if (exitCode != 0) {
            exitCode = RunCli(at.wayBack, folder.Path()).exitCode;
            exits += "," + std::to_string(exitCode);
        }
        if (std::string wrong = Differences(folder, at.expected); !wrong.empty()) {
            return wrong;
        }
        if (at.afterOneMore.empty()) {
            return {};
        }
        exits += " then " + std::to_string(RunCli(at.wayBack, folder.Path()).exitCode);
        const std::string wrong = Differences(folder, at.afterOneMore);
        return wrong.empty() ? wrong : "one more " + Joined(at.wayBack, " ") + " leaves " + wrong;
    }

    TempDir logs_;
    std::unique_ptr<TestMount> mount_;
};

TEST_P(CrashMatrix, TheWayBackRestoresEveryNameAfterAKillAtAnyCall) {
    const Scenario& at = scenario();
    const std::string label =
        std::string(MountKindName(std::get<0>(GetParam()))) + " / " + at.name + " / ";
    const auto started = std::chrono::steady_clock::now();

    // One traced run that gets through says which calls the killed command makes here.
    std::map<std::string, int> counts;
    {
        const std::unique_ptr<TempDir> folder = Prepared();
        ASSERT_FALSE(HasFailure());
        const std::string trace = logs_ / "trace";
        const int status =
            RunTraced({"-f", "-qq", "-o", trace, "-e", "trace=?" + Joined(kNameCalls, ",?")},
                      at.program, at.killed, folder->Path(), logs_ / "log");
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << label << "the untouched run " << UnexpectedEnd(status, logs_ / "log");
        counts = CallCounts(trace);
        // Left alone, a rename is undone by the way back, and a back is a way back itself.
        std::string exits = "none";
        ASSERT_EQ(at.killed.front() == "rename" ? Undo(*folder, exits)
                                                : Differences(*folder, at.expected),
                  "")
            << label << "the run that is not killed; the ways back exited " << exits;
    }
    ASSERT_FALSE(counts.empty()) << label << "the run gives and takes no name";

    Args failures;
    int points = 0;
    std::map<std::string, int> wayBackExits; // the ways back's exit codes -> points
    for (const auto& [call, count] : counts) {
        // Past the counted calls the run should get through; a few more in case it does not.
        for (int k = 1; k <= count + 3; ++k) {
            const std::string where = label + call + " / " + std::to_string(k) + ": ";
            const std::unique_ptr<TempDir> folder = Prepared();
            ASSERT_FALSE(HasFailure()) << where << "the runs before the killed one failed";
            const int status =
                RunTraced({"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                           "inject=" + call + ":signal=KILL:when=" + std::to_string(k)},
                          at.program, at.killed, folder->Path(), logs_ / "log");
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                if (k <= count) {
                    failures.push_back(where + "the run was not killed");
                }
                break;
            }
            if (!KilledBySigkill(status)) {
                failures.push_back(where + "the killed run " +
                                   UnexpectedEnd(status, logs_ / "log"));
                break;
            }
            if (k > count) {
                failures.push_back(where + "the run makes more calls than the untouched one");
            }
            ++points;
            const std::string afterKill = Listing(*folder);
            std::string exits;
            const std::string wrong = Undo(*folder, exits);
            ++wayBackExits[exits];
            if (!wrong.empty()) {
                failures.push_back(where + wrong + " (after the kill: " + afterKill +
                                   "; the ways back exited " + exits + ")");
            }
        }
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string calls;
    for (const auto& [call, count] : counts) {
        calls += (calls.empty() ? "" : ", ") + call + " x" + std::to_string(count);
    }
    std::string exits;
    for (const auto& [pair, n] : wayBackExits) {
        exits += (exits.empty() ? "" : ", ") + pair + " x" + std::to_string(n);
    }
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    std::cout << label << points << " crash points (" << calls << ") in " << time
              << " s; the ways back exited " << exits << "; " << failures.size() << " faults\n";
    RecordProperty("crash_points", points);
    RecordProperty("not_restored", static_cast<int>(failures.size()));
    RecordProperty("seconds", time);
    EXPECT_TRUE(failures.empty()) << failures.size() << " faults at " << points
                                  << " crash points:\n"
                                  << Joined(failures, "\n");
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<MountKind, int>>& info) {
    std::string name = MountKindName(std::get<0>(info.param));
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name + "_" + Scenarios()[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(
    Mounts, CrashMatrix,
    ::testing::Combine(::testing::Values(MountKind::Tmpfs, MountKind::Bindfs, MountKind::ExfatFuse),
                       ::testing::Range(0, static_cast<int>(Scenarios().size()))),
    CaseName);

} // namespace
