// The bash completion, in a real interactive bash on a pseudo terminal: what the command
// line holds after Tab. Names with spaces stay one word, quoted; files complete after "--";
// folders complete after --all, also in the form --all=FOLDER.
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "cli/pseudo_terminal.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

// An interactive bash on a pseudo terminal, started in a folder with the completion loaded.
// Ctrl+X prints the line being edited between '<' and '>' and empties it.
class TerminalBash {
  public:
    explicit TerminalBash(const std::string& folder) {
        std::string path =
            std::string("PATH=") + (::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin");
        std::string home = "HOME=" + folder;
        std::string term = "TERM=dumb";
        std::string inputrc = "INPUTRC=/dev/null";
        char* env[] = {path.data(), home.data(), term.data(), inputrc.data(), nullptr};
        const OnTerminal started =
            StartOnTerminal("bash", {"--norc", "--noprofile", "-i"}, folder, env);
        master_ = started.master;
        pid_ = started.pid;
        if (pid_ > 0) {
            Type(std::string("PS1='$ '; bind 'set bell-style none'; source '") +
                 MORVELAN_CLI_COMPLETION +
                 "'; bind -x '\"\\C-x\": printf \"<%s>\\n\" \"$READLINE_LINE\"; "
                 "READLINE_LINE='\n");
            ReadUntil("$ ");
        }
    }
    ~TerminalBash() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    TerminalBash(const TerminalBash&) = delete;
    TerminalBash& operator=(const TerminalBash&) = delete;

    bool Started() const { return pid_ > 0; }

    // Types `text`, then Tab, and returns the line as it stands after the completion.
    std::string Complete(const std::string& text) {
        Type(text + "\t\x18");
        const std::string shown = ReadUntil(">\r\n");
        const std::size_t start = shown.rfind('<');
        const std::size_t end = shown.rfind(">\r\n");
        if (start == std::string::npos || end == std::string::npos || end < start) {
            return "(nothing shown: " + shown + ")";
        }
        return shown.substr(start + 1, end - start - 1);
    }

  private:
    void Type(const std::string& text) { (void)::write(master_, text.data(), text.size()); }

    std::string ReadUntil(const std::string& token) {
        std::string shown;
        while (shown.find(token) == std::string::npos) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 5000) <= 0) {
                break;
            }
            char buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            shown.append(buffer, static_cast<std::size_t>(n));
        }
        return shown;
    }

    int master_ = -1;
    pid_t pid_ = -1;
};

TEST(CliCompletion, CompletesNamesAsOneQuotedWord) {
    TempDir dir;
    dir.Touch("my photo.jpg");
    dir.Touch("-a b.txt");
    dir.MakeFolder("fotos 2026");
    TerminalBash bash(dir.Path());
    if (!bash.Started()) {
        GTEST_SKIP() << "bash cannot be started on a pseudo terminal";
    }
    const struct {
        const char* typed;
        const char* line; // after Tab
    } cases[] = {
        {"morvelan-cli test my", "morvelan-cli test my\\ photo.jpg "},
        {"morvelan-cli test my\\ p", "morvelan-cli test my\\ photo.jpg "},
        {"morvelan-cli test 'my p", "morvelan-cli test 'my photo.jpg' "},
        {"morvelan-cli rename -lp X my", "morvelan-cli rename -lp X my\\ photo.jpg "},
        {"morvelan-cli test -- -a", "morvelan-cli test -- -a\\ b.txt "},
        {"morvelan-cli test --all fo", "morvelan-cli test --all fotos\\ 2026/"},
        {"morvelan-cli test --all=fo", "morvelan-cli test --all=fotos\\ 2026/"},
        {"morvelan-cli test --pre", "morvelan-cli test --prefix "},
        {"morvelan-cli back --dry", "morvelan-cli back --dry-run "},
        {"morvelan-cli re", "morvelan-cli rename "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bash.Complete(c.typed), c.line) << c.typed;
    }
}

} // namespace
