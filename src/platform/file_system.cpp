// The real file system: POSIX calls, and a rename that can never replace a file.
#include "platform/file_system.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/paths.h"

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

namespace {

// The answers of a file system that keeps one name per file (FAT and exFAT, also through
// FUSE; many network shares). ENOTSUP is EOPNOTSUPP on Linux.
bool LinksRefused(int error) {
    return error == EPERM || error == ENOSYS || error == ENOTSUP;
}

// Second step: a hard link fails when the new name is taken, so link + unlink never
// replaces anything either. When the old name cannot be removed, the new one goes again.
int LinkThenUnlink(FileSystem& fs, const std::string& from, const std::string& to) {
    if (const int error = fs.HardLink(from, to); error != 0) {
        return error;
    }
    if (const int error = fs.RemoveFile(from); error != 0) {
        fs.RemoveFile(to);
        return error;
    }
    return 0;
}

// Removes the reservation's file, unless someone else's file has its name by now.
void DropReservation(FileSystem& fs, const std::string& path, const Reservation& reservation) {
    if (fs.StillReserved(path, reservation)) {
        fs.RemoveFile(path);
    }
}

// Third step, for file systems that refuse both the flag and hard links. The new name is
// reserved with O_CREAT|O_EXCL|O_NOFOLLOW, which fails when it is taken (even by a dangling
// link), exactly like the flag; then the file is renamed onto that reservation, and the
// only file a plain rename may replace there is the empty one this step has just made and
// still recognises. The one window left: another process that replaces the fresh
// reservation between our check and our rename loses its file. No file that was there
// before is ever at risk, which makes this as safe as the other two steps. A crash between
// the two calls leaves an empty file under the new name and the old file untouched under
// its old name; the protocol, written before the run, names the pair already.
// A file system that refuses to rename onto an existing file at all answers EEXIST here;
// that refusal is a no-replace guarantee of its own, so the reservation goes and the file
// system's plain rename does the job.
int RenameOntoReservation(FileSystem& fs, const std::string& from, const std::string& to) {
    Reservation reservation;
    if (const int error = fs.Reserve(to, reservation); error != 0) {
        return error;
    }
    if (!fs.StillReserved(to, reservation)) {
        return EEXIST; // someone replaced the reservation already: theirs now
    }
    const int error = fs.RenameReplacing(from, to);
    if (error == 0) {
        return 0;
    }
    DropReservation(fs, to, reservation);
    if (error == EEXIST) {
        return fs.RenameReplacing(from, to);
    }
    return error;
}

} // namespace

int FileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) {
        return ENOENT;
    }
    // Each step is tried only when the file system refuses the one before; every other
    // answer, EEXIST above all, is the answer.
    const int flag = RenameWithNoReplaceFlag(from, to);
    if (!NotOffered(flag)) {
        return flag;
    }
    const int link = LinkThenUnlink(*this, from, to);
    if (!LinksRefused(link)) {
        return link;
    }
    return RenameOntoReservation(*this, from, to);
}

int FileSystem::RenameWithNoReplaceFlag(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0
                                                                                            : errno;
}

int FileSystem::HardLink(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileSystem::Reserve(const std::string& path, Reservation& reservation) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    // Closed at once: a file system reached through FUSE would otherwise keep a file that
    // is replaced while open under a hidden name until it is closed.
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    const int error = known ? 0 : errno;
    ::close(fd);
    if (!known) {
        ::unlink(path.c_str());
        return error;
    }
    reservation = Reservation{st.st_dev, st.st_ino};
    return 0;
}

bool FileSystem::StillReserved(const std::string& path, const Reservation& reservation) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
           st.st_dev == reservation.device && st.st_ino == reservation.inode;
}

int FileSystem::RenameReplacing(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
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

int FileSystem::SyncFile(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

bool FileSystem::NameListed(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string name = BareName(path);
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) {
        return true;
    }
    bool listed = false;
    while (const dirent* entry = ::readdir(listing)) {
        if (name == entry->d_name) {
            listed = true;
            break;
        }
    }
    ::closedir(listing);
    return listed;
}

bool NotOffered(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

long FileSystem::NameMax(const std::string& folder) {
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? limit : -1;
}

FileSystem& SystemFileSystem() {
    static PosixFileSystem fs;
    return fs;
}
