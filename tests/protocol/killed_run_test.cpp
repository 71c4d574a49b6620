// A run cut short by SIGKILL can be undone: a real process renames a few thousand files
// (protocol first) or renames them back, is killed part-way, and a rename back afterwards
// gives every file its old name and content again.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/file_system.h"
#include "protocol/protocol_file.h"
#include "protocol/rename_back.h"
#include "support/fixed_clock.h"
#include "support/kill_child_names.h"
#include "support/recording_pacer.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

constexpr int kFiles = 3000;

// The child program, its stdout read through a pipe; its stdin is a pipe that stays open
// and silent, so a child that signalled waits there until it is killed.
class Child {
  public:
    explicit Child(std::vector<std::string> args) {
        args.insert(args.begin(), RENAME_CHILD);
        int fds[2];
        int silent[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        if (::pipe2(silent, O_CLOEXEC) != 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, silent[0], STDIN_FILENO);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, RENAME_CHILD, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        ::close(silent[0]);
        out_ = fds[0];
        in_ = silent[1];
    }
    ~Child() {
        if (pid_ > 0) {
            Kill();
        }
        if (out_ >= 0) {
            ::close(out_);
        }
        if (in_ >= 0) {
            ::close(in_);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    // True once the child says it passed its signal point; false when it ended first.
    bool WaitUntilPassed() {
        char c;
        ssize_t got;
        while ((got = ::read(out_, &c, 1)) > 0 || (got < 0 && errno == EINTR)) {
            if (got > 0 && c == '\n') {
                return true;
            }
        }
        return false;
    }
    // Kills it with SIGKILL; true when it really died of that signal (and had not ended).
    bool Kill() {
        ::kill(pid_, SIGKILL);
        const int status = Wait();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    int Wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
};

class KilledRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < kFiles; ++i) {
            dir.Touch(KillChildOldName(i), "content " + std::to_string(i));
        }
    }

    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& name : dir.Names()) {
            n += name.starts_with(prefix) ? 1 : 0;
        }
        return n;
    }

    RenameBackResult RenameBackHere() {
        class NoProgress : public RenameBackProgress {
            void SetMaximum(int) override {}
            void SetPosition(int) override {}
        } progress;
        RecordingPacer pacer;
        FixedClock clock;
        return RenameBack(ReadProtocolLines(dir / ProtocolFileName), dir.Path(), SystemFileSystem(),
                          pacer, clock, progress);
    }

    // Every file has its old name and content, and the only other entry is the protocol,
    // moved aside.
    void ExpectAllRestored() {
        std::set<std::string> expected{"Copy_0_Morvelan.KQ14.12.2025"};
        for (int i = 0; i < kFiles; ++i) {
            expected.insert(KillChildOldName(i));
        }
        ASSERT_EQ(dir.Names(), expected);
        for (int i = 0; i < kFiles; ++i) {
            ASSERT_EQ(dir.Read(KillChildOldName(i)), "content " + std::to_string(i)) << i;
        }
    }

    TempDir dir;
};

TEST_F(KilledRunTest, KilledWhileRenamingIsUndoneFully) {
    Child child({"rename", dir.Path(), std::to_string(kFiles), "1000"});
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitUntilPassed());
    ASSERT_TRUE(child.Kill()) << "the run ended before it could be killed";
    // The signal comes just before file 1000 is renamed.
    ASSERT_EQ(Count("renamed_"), 1000);
    ASSERT_EQ(Count("file_"), kFiles - 1000);

    const RenameBackResult result = RenameBackHere();

    EXPECT_EQ(result.protocol, ProtocolOutcome::Renamed);
    ExpectAllRestored();
}

TEST_F(KilledRunTest, KilledWhileRenamingBackIsFinishedByASecondRenameBack) {
    Child run({"rename", dir.Path(), std::to_string(kFiles), "-1"});
    ASSERT_TRUE(run.Started());
    const int status = run.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(Count("renamed_"), kFiles);

    // The walk goes from the last line up; halfway through, half the files are back.
    Child back({"back", dir.Path(), std::to_string(kFiles)});
    ASSERT_TRUE(back.Started());
    ASSERT_TRUE(back.WaitUntilPassed());
    ASSERT_TRUE(back.Kill()) << "the rename back ended before it could be killed";
    // The signal comes at line 3000 of the 2 + 2 * 3000: the files of lines 3001 and on
    // (1501 files) are back.
    ASSERT_EQ(Count("file_"), kFiles / 2 + 1);
    ASSERT_EQ(Count("renamed_"), kFiles / 2 - 1);
    ASSERT_TRUE(dir.Has(ProtocolFileName));

    const RenameBackResult result = RenameBackHere();

    EXPECT_EQ(result.protocol, ProtocolOutcome::Renamed);
    ExpectAllRestored();
}

} // namespace
