// The single-instance lock: the first taker holds it, later ones see it held, and it is
// free again once the holder is gone.
#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "support/temp_dir.h"

namespace {

// Points $XDG_RUNTIME_DIR somewhere for one test and puts it back afterwards.
class RuntimeFolder {
  public:
    explicit RuntimeFolder(const char* value) {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            old_ = old;
        }
        if (value) {
            setenv("XDG_RUNTIME_DIR", value, 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    ~RuntimeFolder() {
        if (old_) {
            setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

  private:
    std::optional<std::string> old_;
};

TEST(InstanceLockTest, OneHolderAtATimeAndFreeAgainAfterwards) {
    TempDir dir;
    const std::string path = dir / "Morvelan.exe";
    {
        InstanceLock first(path);
        EXPECT_EQ(first.GetState(), InstanceLock::State::Acquired);
        InstanceLock second(path);
        EXPECT_EQ(second.GetState(), InstanceLock::State::HeldByOther);
    }
    InstanceLock again(path);
    EXPECT_EQ(again.GetState(), InstanceLock::State::Acquired);
}

// A program whose window has closed gives the lock up while it still runs its teardown, so
// a start right after the close is not refused.
TEST(InstanceLockTest, ReleasedLockLetsTheNextStartRunWhileTheHolderStillLives) {
    TempDir dir;
    const std::string path = dir / "Morvelan.exe";
    InstanceLock closing(path);
    ASSERT_EQ(closing.GetState(), InstanceLock::State::Acquired);
    closing.Release();
    closing.Release(); // harmless a second time, and again in the destructor

    InstanceLock next(path);
    EXPECT_EQ(next.GetState(), InstanceLock::State::Acquired);
    EXPECT_EQ(InstanceLock(path).GetState(), InstanceLock::State::HeldByOther);
}

TEST(InstanceLockTest, LockFileLiesInTheRuntimeFolder) {
    TempDir dir;
    RuntimeFolder runtime(dir.Path().c_str());
    EXPECT_EQ(InstanceLockPath("Morvelan.exe"), dir / "Morvelan.exe");
}

TEST(InstanceLockTest, WithoutRuntimeFolderAPrivateFolderUnderTmpIsUsed) {
    RuntimeFolder runtime(nullptr);
    const std::string path = InstanceLockPath("Morvelan.exe");
    const std::string folder = "/tmp/morvelan-" + std::to_string(getuid());
    EXPECT_EQ(path, folder + "/Morvelan.exe");
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(InstanceLockTest, AnUnusableLockPathLetsTheProgramRunUnguarded) {
    TempDir dir;
    InstanceLock lock(dir / "missing/Morvelan.exe");
    EXPECT_EQ(lock.GetState(), InstanceLock::State::Unavailable);
    InstanceLock none("");
    EXPECT_EQ(none.GetState(), InstanceLock::State::Unavailable);
}

} // namespace
