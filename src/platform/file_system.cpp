// The real file system (POSIX calls relative to a folder), and the rename that can never
// replace a file, put together from the single calls of any file system.
#include "platform/file_system.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/name_unit.h"

namespace {

static_assert(FolderHandle::kCurrentFolderFd == AT_FDCWD);

// The name as the kernel takes it relative to a folder: empty is the folder itself.
const char* At(const std::string& name) {
    return name.empty() ? "." : name.c_str();
}

int ErrnoOf(int result) {
    return result == 0 ? 0 : errno;
}

EntryInfo InfoOf(const struct stat& st) {
    return EntryInfo{st.st_dev, st.st_ino, st.st_mode, st.st_size, st.st_nlink, st.st_mtim.tv_sec};
}

class PosixFileSystem final : public FileSystem {
  public:
    int OpenFolder(const std::string& path) override {
        const int fd = ::open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        return fd >= 0 ? fd : -errno;
    }

    void CloseFolder(int fd) override { ::close(fd); }

    int Inspect(const FolderHandle& folder, const std::string& name, bool followLinks,
                EntryInfo& info) override {
        if (const int error = Unopened(folder)) {
            return error;
        }
        struct stat st {};
        if (::fstatat(folder.Fd(), At(name), &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
            return errno;
        }
        info = InfoOf(st);
        return 0;
    }

    int ListNames(const FolderHandle& folder, const std::string& name,
                  std::vector<std::string>& names) override {
        if (const int error = Unopened(folder)) {
            return error;
        }
        const int fd = ::openat(folder.Fd(), At(name), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return errno;
        }
        DIR* listing = ::fdopendir(fd);
        if (listing == nullptr) {
            const int error = errno;
            ::close(fd);
            return error;
        }
        names.clear();
        errno = 0;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view found = entry->d_name;
            if (found != "." && found != "..") {
                names.emplace_back(found);
            }
        }
        const int error = errno;
        ::closedir(listing);
        return error;
    }

    long NameMax(const FolderHandle& folder) override {
        long limit = -1;
        if (folder.Fd() >= 0) {
            limit = ::fpathconf(folder.Fd(), _PC_NAME_MAX);
        } else if (folder.Fd() == AT_FDCWD) {
            limit = ::pathconf(".", _PC_NAME_MAX);
        }
        return limit > 0 ? limit : -1;
    }

    NameUnit NameLengthUnit(const FolderHandle& folder) override {
        if (folder.Fd() < 0 && folder.Fd() != AT_FDCWD) {
            return NameUnit::Bytes;
        }
        return NameUnitOfFolder(folder.Fd());
    }

    int RenameWithNoReplaceFlag(const FolderHandle& folder, const std::string& from,
                                const std::string& to) override {
        if (const int error = Unopened(folder)) {
            return error;
        }
        return ErrnoOf(::renameat2(folder.Fd(), At(from), folder.Fd(), At(to), RENAME_NOREPLACE));
    }

    int HardLink(const FolderHandle& folder, const std::string& from,
                 const std::string& to) override {
        if (const int error = Unopened(folder)) {
            return error;
        }
        return ErrnoOf(::linkat(folder.Fd(), At(from), folder.Fd(), At(to), 0));
    }

    int CreateEmptyFile(const FolderHandle& folder, const std::string& name,
                        EntryInfo& made) override {
        if (const int error = Unopened(folder)) {
            return error;
        }
        const int fd = ::openat(folder.Fd(), At(name),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            return errno;
        }
        // Marked at once, so that a reservation a kill leaves behind is known as such (a
        // file system that keeps no times leaves it unmarked: then it is not recognised).
        const timespec marked[2] = {{kReservationTime, 0}, {kReservationTime, 0}};
        ::futimens(fd, marked);
        // Closed at once: a file system reached through FUSE would otherwise keep a file that
        // is replaced while open under a hidden name until it is closed.
        struct stat st {};
        const int error = ErrnoOf(::fstat(fd, &st));
        ::close(fd);
        if (error != 0) {
            ::unlinkat(folder.Fd(), At(name), 0);
            return error;
        }
        made = InfoOf(st);
        return 0;
    }

    int RenameReplacing(const FolderHandle& folder, const std::string& from,
                        const std::string& to) override {
        if (const int error = Unopened(folder)) {
            return error;
        }
        return ErrnoOf(::renameat(folder.Fd(), At(from), folder.Fd(), At(to)));
    }

    int RemoveFile(const FolderHandle& folder, const std::string& name) override {
        if (const int error = Unopened(folder)) {
            return error;
        }
        return ErrnoOf(::unlinkat(folder.Fd(), At(name), 0));
    }

    int SyncFolder(const FolderHandle& folder, const std::string& name) override {
        if (const int error = Unopened(folder)) {
            return error;
        }
        const int fd = ::openat(folder.Fd(), At(name), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return errno;
        }
        const int error = ErrnoOf(::fsync(fd));
        ::close(fd);
        return error;
    }

    int ChangeFolder(const std::string& path) override { return ErrnoOf(::chdir(path.c_str())); }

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

    ssize_t WriteSome(int fd, const void* data, std::size_t size) override {
        return ::write(fd, data, size);
    }

    int SyncFile(int fd) override { return ErrnoOf(::fsync(fd)); }

  private:
    // The error of opening the handle's folder, or 0 when it is open (or the current folder).
    static int Unopened(const FolderHandle& folder) {
        return folder.Fd() < 0 && folder.Fd() != AT_FDCWD ? -folder.Fd() : 0;
    }
};

// The answers of a file system that keeps one name per file (FAT and exFAT, also through
// FUSE; many network shares). ENOTSUP is EOPNOTSUPP on Linux.
bool LinksRefused(int error) {
    return error == EPERM || error == ENOSYS || error == ENOTSUP;
}

bool SameFile(const EntryInfo& a, const EntryInfo& b) {
    return a.device == b.device && a.inode == b.inode;
}

// Second step: a hard link fails when the new name is taken, so link + unlink never
// replaces anything either. When the old name cannot be removed, the new one goes again.
int LinkThenUnlink(FileSystem& fs, const FolderHandle& folder, const std::string& from,
                   const std::string& to) {
    if (const int error = fs.HardLink(folder, from, to); error != 0) {
        return error;
    }
    if (const int error = fs.RemoveFile(folder, from); error != 0) {
        fs.RemoveFile(folder, to);
        return error;
    }
    return 0;
}

// Third step, for file systems that refuse both the flag and hard links. The new name is
// reserved with O_CREAT|O_EXCL|O_NOFOLLOW, which fails when it is taken (even by a dangling
// link), exactly like the flag; then the file is renamed onto that reservation, and the
// only file a plain rename may replace there is the empty one this step has just made and
// still recognises. The one window left: another process that replaces the fresh
// reservation between our check and our rename loses its file. No file that was there
// before is ever at risk, which makes this as safe as the other two steps. A crash between
// the two calls leaves the reservation (empty, with kReservationTime) under the new name and
// the old file untouched under its old name; the protocol, written before the run, names the
// pair already, and the rename back knows the reservation and removes it.
// A file system that refuses to rename onto an existing file at all answers EEXIST here;
// that refusal is a no-replace guarantee of its own, so the reservation goes and the file
// system's plain rename does the job.
int RenameOntoReservation(FileSystem& fs, const FolderHandle& folder, const std::string& from,
                          const std::string& to) {
    EntryInfo reservation;
    if (const int error = fs.CreateEmptyFile(folder, to, reservation); error != 0) {
        return error;
    }
    // True while the new name still holds the empty file made here.
    const auto stillReserved = [&] {
        EntryInfo now;
        return fs.Inspect(folder, to, false, now) == 0 && S_ISREG(now.mode) && now.size == 0 &&
               SameFile(now, reservation);
    };
    if (!stillReserved()) {
        return EEXIST; // someone replaced the reservation already: theirs now
    }
    const int error = fs.RenameReplacing(folder, from, to);
    if (error == 0) {
        return 0;
    }
    if (stillReserved()) {
        fs.RemoveFile(folder, to);
    }
    if (error == EEXIST) {
        return fs.RenameReplacing(folder, from, to);
    }
    return error;
}

} // namespace

FolderHandle::FolderHandle(FileSystem& fs, std::string path)
    : fs_(&fs), path_(std::move(path)), fd_(fs.OpenFolder(path_)) {}

FolderHandle::~FolderHandle() {
    if (fs_ != nullptr && fd_ >= 0) {
        fs_->CloseFolder(fd_);
    }
}

std::string FolderHandle::Join(std::string_view name) const {
    std::string path;
    path.reserve(path_.size() + name.size());
    path += path_;
    path += name;
    return path;
}

const FolderHandle& Here() {
    static const FolderHandle here;
    return here;
}

bool EntryExists(FileSystem& fs, const FolderHandle& folder, const std::string& name) {
    EntryInfo info;
    return fs.Inspect(folder, name, false, info) == 0;
}

bool ExistsFollowingLinks(FileSystem& fs, const FolderHandle& folder, const std::string& name) {
    EntryInfo info;
    return fs.Inspect(folder, name, true, info) == 0;
}

bool IsFile(FileSystem& fs, const FolderHandle& folder, const std::string& name) {
    EntryInfo info;
    return fs.Inspect(folder, name, true, info) == 0 && !S_ISDIR(info.mode);
}

bool IsFolder(FileSystem& fs, const FolderHandle& folder, const std::string& name) {
    EntryInfo info;
    return fs.Inspect(folder, name, true, info) == 0 && S_ISDIR(info.mode);
}

bool SameEntry(FileSystem& fs, const FolderHandle& folder, const std::string& a,
               const std::string& b) {
    EntryInfo first;
    EntryInfo second;
    return fs.Inspect(folder, a, false, first) == 0 && fs.Inspect(folder, b, false, second) == 0 &&
           SameFile(first, second);
}

// Each step is tried only when the file system refuses the one before; every other answer,
// EEXIST above all, is the answer. On a share every call is a round trip, so a step the
// folder's file system refused is not asked again in the run.
int RenameNoReplace(FileSystem& fs, const FolderHandle& folder, const std::string& from,
                    const std::string& to, RefusedSteps& refused) {
    if (from.empty() || to.empty()) {
        return ENOENT;
    }
    if (!refused.noReplaceFlag) {
        const int flag = fs.RenameWithNoReplaceFlag(folder, from, to);
        if (!NotOffered(flag)) {
            return flag;
        }
    }
    // From here on the flag is refused, by now or earlier in the run.
    if (!refused.links) {
        const int link = LinkThenUnlink(fs, folder, from, to);
        if (!LinksRefused(link)) {
            refused.noReplaceFlag = refused.noReplaceFlag || link == 0;
            return link;
        }
    }
    const int reserved = RenameOntoReservation(fs, folder, from, to);
    if (reserved == 0) {
        refused.noReplaceFlag = true;
        refused.links = true;
    }
    return reserved;
}

int RenameNoReplace(FileSystem& fs, const FolderHandle& folder, const std::string& from,
                    const std::string& to) {
    RefusedSteps everyStep;
    return RenameNoReplace(fs, folder, from, to, everyStep);
}

bool LooksReserved(const EntryInfo& info) {
    return S_ISREG(info.mode) && info.size == 0 && info.modified == kReservationTime;
}

bool NotOffered(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

bool FolderListing::Lists(const std::string& name) {
    if (!read_) {
        read_ = true;
        std::vector<std::string> names;
        unreadable_ = fs_.ListNames(folder_, subfolder_, names) != 0;
        names_.insert(std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
    }
    return unreadable_ || names_.contains(name);
}

void FolderListing::Forget() {
    read_ = false;
    names_.clear();
}

void FolderListing::Removed(const std::string& name) {
    names_.erase(name);
}

void FolderListing::Renamed(const std::string& from, const std::string& to) {
    if (read_) {
        names_.erase(from);
        names_.insert(to);
    }
}

FileSystem& SystemFileSystem() {
    static PosixFileSystem fs;
    return fs;
}
