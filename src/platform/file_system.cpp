// The real file system: POSIX calls, and a rename that can never replace a file.
#include "platform/file_system.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class PosixFileSystem final : public FileSystem {
  public:
    bool EntryExists(const std::string& path) override {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }

    bool IsFile(const std::string& path) override {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }

    int RenameNoReplace(const std::string& from, const std::string& to) override {
        if (from.empty() || to.empty()) {
            return ENOENT;
        }
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return 0;
        }
        const int err = errno;
        if (err != EINVAL && err != ENOSYS && err != ENOTSUP) {
            return err;
        }
        // The file system refuses the flag: a hard link fails when the target exists,
        // so link + unlink never replaces anything either.
        if (::link(from.c_str(), to.c_str()) != 0) {
            return errno;
        }
        if (::unlink(from.c_str()) != 0) {
            const int unlinkErr = errno;
            ::unlink(to.c_str());
            return unlinkErr;
        }
        return 0;
    }

    int RemoveFile(const std::string& path) override {
        return ::unlink(path.c_str()) == 0 ? 0 : errno;
    }

    int ChangeFolder(const std::string& folder) override {
        return ::chdir(folder.c_str()) == 0 ? 0 : errno;
    }

    bool SameEntry(const std::string& a, const std::string& b) override {
        struct stat first {};
        struct stat second {};
        return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 &&
               first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }

    std::string CurrentFolder() override {
        std::vector<char> buf(4096);
        while (::getcwd(buf.data(), buf.size()) == nullptr) {
            if (errno != ERANGE) {
                return std::string();
            }
            buf.resize(buf.size() * 2);
        }
        std::string out(buf.data());
        if (out.empty() || out.back() != '/') {
            out.push_back('/');
        }
        return out;
    }
};

} // namespace

bool FileSystem::IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSystem::ExistsFollowingLinks(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

ssize_t FileSystem::WriteSome(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int FileSystem::SyncFolder(const std::string& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    if (::fsync(fd) != 0) {
        error = errno;
    }
    ::close(fd);
    return error;
}

long FileSystem::NameMax(const std::string& folder) {
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? limit : -1;
}

FileSystem& SystemFileSystem() {
    static PosixFileSystem fs;
    return fs;
}
