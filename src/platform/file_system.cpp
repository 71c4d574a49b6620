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

// The single calls, on a name relative to `dir` (AT_FDCWD: the name is a path as it stands).
int EntryAt(int dir, const char* name, struct stat& st) {
    return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int FlagRenameAt(int dir, const char* from, const char* to) {
    return ::renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int LinkAt(int dir, const char* from, const char* to) {
    return ::linkat(dir, from, dir, to, 0) == 0 ? 0 : errno;
}

int UnlinkAt(int dir, const char* name) {
    return ::unlinkat(dir, name, 0) == 0 ? 0 : errno;
}

int ReserveAt(int dir, const char* name, Reservation& reservation) {
    const int fd = ::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
        ::unlinkat(dir, name, 0);
        return error;
    }
    reservation = Reservation{st.st_dev, st.st_ino};
    return 0;
}

bool StillReservedAt(int dir, const char* name, const Reservation& reservation) {
    struct stat st {};
    return EntryAt(dir, name, st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
           st.st_dev == reservation.device && st.st_ino == reservation.inode;
}

int ReplacingRenameAt(int dir, const char* from, const char* to) {
    return ::renameat(dir, from, dir, to) == 0 ? 0 : errno;
}

bool SameEntryAtDir(int dir, const char* a, const char* b) {
    struct stat first {};
    struct stat second {};
    return EntryAt(dir, a, first) == 0 && EntryAt(dir, b, second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The single calls of one no-replace rename, each through the file system's own path form,
// so that a test's file system sees and answers every one of them.
class PathSteps {
  public:
    PathSteps(FileSystem& fs, const std::string& from, const std::string& to)
        : fs_(fs), from_(from), to_(to) {}
    int Flag() { return fs_.RenameWithNoReplaceFlag(from_, to_); }
    int Link() { return fs_.HardLink(from_, to_); }
    int RemoveSource() { return fs_.RemoveFile(from_); }
    int RemoveTarget() { return fs_.RemoveFile(to_); }
    int Reserve(Reservation& reservation) { return fs_.Reserve(to_, reservation); }
    bool StillReserved(const Reservation& reservation) {
        return fs_.StillReserved(to_, reservation);
    }
    int Replace() { return fs_.RenameReplacing(from_, to_); }

  private:
    FileSystem& fs_;
    const std::string& from_;
    const std::string& to_;
};

// The same calls on two names relative to an open folder.
class FolderSteps {
  public:
    FolderSteps(int dir, const std::string& from, const std::string& to)
        : dir_(dir), from_(from.c_str()), to_(to.c_str()) {}
    int Flag() { return FlagRenameAt(dir_, from_, to_); }
    int Link() { return LinkAt(dir_, from_, to_); }
    int RemoveSource() { return UnlinkAt(dir_, from_); }
    int RemoveTarget() { return UnlinkAt(dir_, to_); }
    int Reserve(Reservation& reservation) { return ReserveAt(dir_, to_, reservation); }
    bool StillReserved(const Reservation& reservation) {
        return StillReservedAt(dir_, to_, reservation);
    }
    int Replace() { return ReplacingRenameAt(dir_, from_, to_); }

  private:
    int dir_;
    const char* from_;
    const char* to_;
};

template <class Steps> int NoReplaceSteps(Steps& steps);

// True where the folder-relative call asks exactly what the path form would: an open
// folder and a name that is neither empty (the folder itself) nor a path of its own.
bool RelativeCallFits(const FolderHandle& folder, const std::string& name) {
    return folder.Fd() >= 0 && !name.empty() && name.front() != '/';
}

class PosixFileSystem final : public FileSystem {
  public:
    bool EntryExists(const std::string& path) override {
        struct stat st {};
        return EntryAt(AT_FDCWD, path.c_str(), st) == 0;
    }

    bool IsFile(const std::string& path) override {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }

    int RemoveFile(const std::string& path) override { return UnlinkAt(AT_FDCWD, path.c_str()); }

    int ChangeFolder(const std::string& folder) override {
        return ::chdir(folder.c_str()) == 0 ? 0 : errno;
    }

    bool SameEntry(const std::string& a, const std::string& b) override {
        return SameEntryAtDir(AT_FDCWD, a.c_str(), b.c_str());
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

    int OpenFolder(const std::string& folder) override {
        return ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }

    bool EntryExistsAt(const FolderHandle& folder, const std::string& name) override {
        if (!RelativeCallFits(folder, name)) {
            return FileSystem::EntryExistsAt(folder, name);
        }
        struct stat st {};
        return EntryAt(folder.Fd(), name.c_str(), st) == 0;
    }

    bool SameEntryAt(const FolderHandle& folder, const std::string& a,
                     const std::string& b) override {
        if (!RelativeCallFits(folder, a) || !RelativeCallFits(folder, b)) {
            return FileSystem::SameEntryAt(folder, a, b);
        }
        return SameEntryAtDir(folder.Fd(), a.c_str(), b.c_str());
    }

    int RenameNoReplaceAt(const FolderHandle& folder, const std::string& from,
                          const std::string& to) override {
        if (!RelativeCallFits(folder, from) || !RelativeCallFits(folder, to)) {
            return FileSystem::RenameNoReplaceAt(folder, from, to);
        }
        FolderSteps steps(folder.Fd(), from, to);
        return NoReplaceSteps(steps);
    }
};

} // namespace

FolderHandle::FolderHandle(FileSystem& fs, std::string path)
    : path_(std::move(path)), fd_(fs.OpenFolder(path_)) {}

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::string FolderHandle::Join(std::string_view name) const {
    std::string path;
    path.reserve(path_.size() + name.size());
    path += path_;
    path += name;
    return path;
}

int FileSystem::OpenFolder(const std::string& /*folder*/) {
    return -1;
}

bool FileSystem::EntryExistsAt(const FolderHandle& folder, const std::string& name) {
    return EntryExists(folder.Join(name));
}

bool FileSystem::SameEntryAt(const FolderHandle& folder, const std::string& a,
                             const std::string& b) {
    return SameEntry(folder.Join(a), folder.Join(b));
}

bool FileSystem::NameListedAt(const FolderHandle& folder, const std::string& name) {
    return NameListed(folder.Join(name));
}

int FileSystem::RenameNoReplaceAt(const FolderHandle& folder, const std::string& from,
                                  const std::string& to) {
    return RenameNoReplace(folder.Join(from), folder.Join(to));
}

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
template <class Steps> int LinkThenUnlink(Steps& steps) {
    if (const int error = steps.Link(); error != 0) {
        return error;
    }
    if (const int error = steps.RemoveSource(); error != 0) {
        steps.RemoveTarget();
        return error;
    }
    return 0;
}

// Removes the reservation's file, unless someone else's file has its name by now.
template <class Steps> void DropReservation(Steps& steps, const Reservation& reservation) {
    if (steps.StillReserved(reservation)) {
        steps.RemoveTarget();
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
template <class Steps> int RenameOntoReservation(Steps& steps) {
    Reservation reservation;
    if (const int error = steps.Reserve(reservation); error != 0) {
        return error;
    }
    if (!steps.StillReserved(reservation)) {
        return EEXIST; // someone replaced the reservation already: theirs now
    }
    const int error = steps.Replace();
    if (error == 0) {
        return 0;
    }
    DropReservation(steps, reservation);
    if (error == EEXIST) {
        return steps.Replace();
    }
    return error;
}

// Each step is tried only when the file system refuses the one before; every other
// answer, EEXIST above all, is the answer.
template <class Steps> int NoReplaceSteps(Steps& steps) {
    const int flag = steps.Flag();
    if (!NotOffered(flag)) {
        return flag;
    }
    const int link = LinkThenUnlink(steps);
    if (!LinksRefused(link)) {
        return link;
    }
    return RenameOntoReservation(steps);
}

} // namespace

int FileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) {
        return ENOENT;
    }
    PathSteps steps(*this, from, to);
    return NoReplaceSteps(steps);
}

int FileSystem::RenameWithNoReplaceFlag(const std::string& from, const std::string& to) {
    return FlagRenameAt(AT_FDCWD, from.c_str(), to.c_str());
}

int FileSystem::HardLink(const std::string& from, const std::string& to) {
    return LinkAt(AT_FDCWD, from.c_str(), to.c_str());
}

int FileSystem::Reserve(const std::string& path, Reservation& reservation) {
    return ReserveAt(AT_FDCWD, path.c_str(), reservation);
}

bool FileSystem::StillReserved(const std::string& path, const Reservation& reservation) {
    return StillReservedAt(AT_FDCWD, path.c_str(), reservation);
}

int FileSystem::RenameReplacing(const std::string& from, const std::string& to) {
    return ReplacingRenameAt(AT_FDCWD, from.c_str(), to.c_str());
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
