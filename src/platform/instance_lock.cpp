// The single-instance lock on flock(2).
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace {
const char* const kRuntimeFolderVariable = "XDG_RUNTIME_DIR";
const char* const kFallbackFolderPrefix = "/tmp/morvelan-";

// A folder only we can write to: our own, not a link, no access for group or others.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}
} // namespace

std::string InstanceLockPath(const std::string& name) {
    const char* runtime = std::getenv(kRuntimeFolderVariable);
    if (runtime != nullptr && runtime[0] == '/' && IsFolder(SystemFileSystem(), Here(), runtime)) {
        return JoinPath(runtime, name);
    }
    const std::string folder = kFallbackFolderPrefix + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    if (!IsPrivateFolder(folder)) {
        return {};
    }
    return JoinPath(folder, name);
}

InstanceLock::InstanceLock(const std::string& path) {
    if (path.empty()) {
        return;
    }
    // Close-on-exec, so a program started from here (the updater) does not keep the lock.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        return;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Acquired;
    } else if (errno == EWOULDBLOCK) {
        state_ = State::HeldByOther;
    }
}

InstanceLock::~InstanceLock() {
    Release();
}

void InstanceLock::Release() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}
