// The update's file operations on the real file system.
#include "update/update_files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"

namespace {
constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPermissionBits = 0777;

// Maps a POSIX 0/-1 result to 0 or errno. It must run right after the call, before anything else
// can change errno.
int ErrorOf(int result) {
    return result == 0 ? 0 : errno;
}
} // namespace

bool UpdateFiles::IsFile(const std::string& path) {
    return ::IsFile(SystemFileSystem(), Here(), path);
}

int UpdateFiles::Remove(const std::string& path) {
    return SystemFileSystem().RemoveFile(Here(), path);
}

int UpdateFiles::Create(const std::string& path) {
    // Whatever has the name goes first, a link as itself and never what it points to; the
    // file is then made anew, so nothing is written through a link or into a file that
    // someone else made. A folder of that name stays, and the creation fails.
    ::unlink(path.c_str());
    // O_EXCL together with O_NOFOLLOW fails if any entry, a link or not, appears under the name
    // after the unlink, instead of opening it. The unlink's own failure, for example when nothing
    // had the name, is not checked.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          kPrivateFileMode);
    // The error is returned negated so it cannot be taken for a descriptor, which is zero or more.
    return fd >= 0 ? fd : -errno;
}

int UpdateFiles::Write(int fd, const char* data, std::size_t size) {
    // The loop is needed because write may take fewer bytes than asked. A write of zero bytes
    // becomes EIO, so the loop cannot spin forever.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int UpdateFiles::SyncAndClose(int fd) {
    // close runs even when fsync failed, so the descriptor is never kept open. The fsync error
    // wins because it is the one that says the data may not be on the disk.
    const int synced = ErrorOf(::fsync(fd));
    const int closed = ErrorOf(::close(fd));
    return synced != 0 ? synced : closed;
}

int UpdateFiles::WriteWhole(const std::string& path, std::string_view content) {
    const int fd = Create(path);
    if (fd < 0) {
        // Create's negative error is turned positive to match the other results.
        return -fd;
    }
    const int written = Write(fd, content.data(), content.size());
    const int closed = SyncAndClose(fd);
    return written != 0 ? written : closed;
}

int UpdateFiles::TakeMode(const std::string& path, const std::string& model) {
    struct stat st {};
    if (::stat(model.c_str(), &st) != 0) {
        return errno;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // stat follows links, so a linked model gives its target's bits. Only the 0777 bits are
    // copied, which drops the model's setuid, setgid and sticky bits.
    const int changed = ErrorOf(::fchmod(fd, st.st_mode & kPermissionBits));
    ::close(fd);
    return changed;
}

int UpdateFiles::SyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int synced = ErrorOf(::fsync(fd));
    ::close(fd);
    return synced;
}

int UpdateFiles::MakeExecutable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return errno;
    }
    // For example, a file with mode 0644 becomes 0744. Bits outside 0777 are cleared.
    return ErrorOf(::chmod(path.c_str(), (st.st_mode & kPermissionBits) | S_IXUSR));
}

int UpdateFiles::HardLink(const std::string& from, const std::string& to) {
    return ErrorOf(::link(from.c_str(), to.c_str()));
}

int UpdateFiles::RenameNoReplace(const std::string& from, const std::string& to) {
    return ::RenameNoReplace(SystemFileSystem(), Here(), from, to);
}

int UpdateFiles::RenameOver(const std::string& from, const std::string& to) {
    return ErrorOf(std::rename(from.c_str(), to.c_str()));
}

int UpdateFiles::SyncFolder(const std::string& folder) {
    // An empty folder name means the current directory.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int synced = ErrorOf(::fsync(fd));
    ::close(fd);
    return synced;
}
