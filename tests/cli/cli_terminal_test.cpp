// The one question before rename and back, asked on the terminal: only "j" (or "ja", "y")
// goes on; anything else renames nothing.
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "cli/cli_process.h"
#include "cli/pseudo_terminal.h"
#include "engine/protocol_name.h"
#include "support/temp_dir.h"
#include "support/ui/eventually.h"

extern char** environ;

namespace {

// Runs the CLI in a session of its own whose terminal is a pseudo terminal; once the
// question appears, types `answer` and a line end, or sends `signal` when it is not 0.
// Returns the exit code and what the terminal showed.
std::pair<int, std::string> RunOnTerminal(std::vector<std::string> args, const std::string& folder,
                                          const std::string& answer, int signal = 0) {
    const OnTerminal started = StartOnTerminal(MORVELAN_CLI, std::move(args), folder, environ);
    const int master = started.master;
    const pid_t pid = started.pid;
    if (pid < 0) {
        if (master >= 0) {
            ::close(master);
        }
        return {-2, started.whyNot};
    }
    std::string shown;
    bool answered = false;
    for (;;) {
        pollfd fd{master, POLLIN, 0};
        if (::poll(&fd, 1, 10000) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) {
            break; // the process has closed the terminal
        }
        shown.append(buffer, static_cast<std::size_t>(n));
        if (!answered && shown.find("[j/N] ") != std::string::npos) {
            answered = true;
            if (signal != 0) {
                ::kill(pid, signal);
                continue;
            }
            const std::string typed = answer + "\n";
            (void)::write(master, typed.data(), typed.size());
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, shown};
}

TEST(CliTerminal, RenamesOnlyAfterAYes) {
    struct Case {
        const char* answer;
        int exitCode;
        bool renamed;
    };
    const Case cases[] = {{"j", 0, true}, {"ja", 0, true}, {"n", 1, false}, {"", 1, false}};
    for (const Case& c : cases) {
        TempDir dir;
        dir.Touch("a.txt");
        const auto [code, shown] =
            RunOnTerminal({"rename", "--prefix", "neu_", "a.txt"}, dir.Path(), c.answer);
        if (code == -2) {
            GTEST_SKIP() << shown;
        }
        EXPECT_NE(shown.find("1 Datei umbenennen? [j/N] "), std::string::npos) << shown;
        EXPECT_EQ(code, c.exitCode) << c.answer << shown;
        EXPECT_EQ(dir.Has("neu_a.txt"), c.renamed) << c.answer;
        EXPECT_EQ(dir.Has(ProtocolFileName), c.renamed) << c.answer;
    }
}

// Ctrl+C typed at the question, or SIGTERM then, ends rename and back at once: nothing
// renamed, the protocol as it was, exit code 3 and a note that names the signal.
TEST(CliTerminal, ASignalAtTheQuestionEndsAtOnceAndChangesNothing) {
    const struct {
        const char* typed; // "\x03" is Ctrl+C: the terminal sends SIGINT
        int signal;
        const char* note;
    } ways[] = {
        {"\x03", 0, "morvelan-cli: Abgebrochen (Strg+C): nichts wurde geändert"},
        {"", SIGTERM, "morvelan-cli: Abgebrochen (SIGTERM): nichts wurde geändert"},
    };
    for (const char* command : {"rename", "back"}) {
        for (const auto& s : ways) {
            SCOPED_TRACE(std::string(command) + " " + s.note);
            TempDir dir;
            dir.Touch("a.txt");
            std::vector<std::string> args = {"rename", "--prefix", "neu_", "a.txt"};
            if (std::string(command) == "back") {
                args.insert(args.begin() + 1, "--yes");
                ASSERT_EQ(RunCli(args, dir.Path()).exitCode, 0);
                args = {"back"};
            }
            const std::set<std::string> before = dir.Names();
            const std::string protocol =
                dir.Has(ProtocolFileName) ? dir.Read(ProtocolFileName) : "";

            const auto [code, shown] = RunOnTerminal(args, dir.Path(), s.typed, s.signal);
            if (code == -2) {
                GTEST_SKIP() << shown;
            }
            EXPECT_EQ(code, 3) << shown;
            EXPECT_NE(shown.find(s.note), std::string::npos) << shown;
            EXPECT_EQ(dir.Names(), before);
            EXPECT_EQ(dir.Has(ProtocolFileName) ? dir.Read(ProtocolFileName) : "", protocol);
        }
    }
}

// Whether the process has a handler of its own for the signal.
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("SigCgt:")) {
            return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) != 0;
        }
    }
    return false;
}

// A rename that is still reading its names (or testing them) when SIGTERM comes, with --yes
// and so without a question, ends at once as well.
TEST(CliTerminal, ASignalWhileTheNamesAreReadEndsAtOnce) {
    TempDir dir;
    dir.Touch("a.txt");
    CliProcess process({"rename", "--yes", "-0", "--prefix", "neu_"}, dir.Path());
    process.Feed(std::string("a.txt\0", 6));
    ASSERT_EVENTUALLY(Catches(process.Pid(), SIGTERM));
    ::kill(process.Pid(), SIGTERM);

    const CliResult result = process.Finish();

    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.err, "morvelan-cli: Abgebrochen (SIGTERM): nichts wurde geändert\n");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"a.txt"});
}

} // namespace
