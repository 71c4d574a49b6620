// The file-system operations the program needs, as a small interface so that tests can
// hand in a recorder or inject a failure. Names are bytes, as the kernel sees them, and every
// call names its entry relative to a folder handle: an open folder, or the current folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_set>
#include <utility>
#include <vector>

class FileSystem;

// A folder held open for one run, so that the calls on its entries take names relative to
// it and the kernel does not walk the whole path again for every file. The default handle
// is the current folder: its names are paths as they stand, relative or whole.
class FolderHandle {
  public:
    FolderHandle() = default;
    // `path` ends in '/'. When the folder cannot be opened, every call on the handle answers
    // the error of that attempt.
    FolderHandle(FileSystem& fs, std::string path);
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    // The folder's path as it was opened (empty for the current folder).
    const std::string& Path() const { return path_; }
    // What the file system's OpenFolder answered: its descriptor for the folder, or minus the
    // error number; kCurrentFolderFd for the default handle.
    int Fd() const { return fd_; }
    // Path() + name: the path that the name stands for.
    std::string Join(std::string_view name) const;

    static constexpr int kCurrentFolderFd = -100; // AT_FDCWD

  private:
    FileSystem* fs_ = nullptr;
    std::string path_;
    int fd_ = kCurrentFolderFd;
};

// The handle of the current folder: names are paths as they stand.
const FolderHandle& Here();

// What a look at one entry tells.
struct EntryInfo {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    nlink_t links = 0;
    time_t modified = 0; // seconds since the epoch
};

// The time of last change that a reservation (the empty file RenameNoReplace's third step
// makes to hold a name) gets at once, 2001-02-03 04:05:06 UTC: an even second, so that FAT's
// two-second clock keeps it, and not a time a camera or a copy sets by default. Together with
// its size 0 it tells a reservation that a run cut short left behind from a file of the user.
inline constexpr time_t kReservationTime = 981173106;

// How a file system measures a name against its longest name: in bytes (ext4, btrfs,
// tmpfs, ...) or in UTF-16 units, as the file systems from Windows do (exFAT, FAT, NTFS, also
// through FUSE, and Windows shares), where an umlaut is one unit and counts once.
enum class NameUnit { Bytes, Utf16 };

// The single calls. Each returns 0 or the error number unless it says otherwise; an empty
// name stands for the handle's folder itself.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Opens a folder for a FolderHandle: a descriptor, or minus the error number.
    virtual int OpenFolder(const std::string& path) = 0;
    virtual void CloseFolder(int fd) = 0;

    // Looks at the entry `name`: the entry itself (a link as a link), or with
    // `followLinks` what it leads to.
    virtual int Inspect(const FolderHandle& folder, const std::string& name, bool followLinks,
                        EntryInfo& info) = 0;
    // The names the folder `name` lists, "." and ".." left out, in the folder's order.
    virtual int ListNames(const FolderHandle& folder, const std::string& name,
                          std::vector<std::string>& names) = 0;
    // The longest name, in bytes, that the file system of the folder takes
    // (pathconf _PC_NAME_MAX), or -1 when it names no limit or cannot be asked.
    virtual long NameMax(const FolderHandle& folder) = 0;
    // What NameMax counts on the file system of the folder; bytes when it cannot be told.
    virtual NameUnit NameLengthUnit(const FolderHandle& folder) = 0;

    // The steps a no-replace rename is made of (RenameNoReplace below puts them together):
    // rename with the kernel's no-replace flag (renameat2 RENAME_NOREPLACE);
    virtual int RenameWithNoReplaceFlag(const FolderHandle& folder, const std::string& from,
                                        const std::string& to) = 0;
    // a second name for a file (link(2)), which fails when the new name is taken;
    virtual int HardLink(const FolderHandle& folder, const std::string& from,
                         const std::string& to) = 0;
    // an empty file under a free name (O_CREAT|O_EXCL|O_NOFOLLOW) with kReservationTime as
    // its time, closed at once, and what it is (so that it can be recognised later);
    virtual int CreateEmptyFile(const FolderHandle& folder, const std::string& name,
                                EntryInfo& made) = 0;
    // the plain rename(2), which replaces a file under the new name.
    virtual int RenameReplacing(const FolderHandle& folder, const std::string& from,
                                const std::string& to) = 0;
    // Deletes a file (unlink(2)).
    virtual int RemoveFile(const FolderHandle& folder, const std::string& name) = 0;
    // Makes the entries of the folder `name` durable, so that renames and new files survive
    // a power cut.
    virtual int SyncFolder(const FolderHandle& folder, const std::string& name) = 0;

    // Makes a folder the process's current folder.
    virtual int ChangeFolder(const std::string& path) = 0;
    // The process's current folder, with a trailing '/' (empty when it cannot be told).
    virtual std::string CurrentFolder() = 0;

    // Writes some of the bytes to an open file, as write(2) does: the count written, or -1
    // with errno set.
    virtual ssize_t WriteSome(int fd, const void* data, std::size_t size) = 0;
    // Makes an open file's content durable (fsync).
    virtual int SyncFile(int fd) = 0;
};

// The real file system of this machine.
FileSystem& SystemFileSystem();

// What the single calls tell, put into the questions the program asks:
// any directory entry (file, folder, link, even a dangling one) has this name;
bool EntryExists(FileSystem& fs, const FolderHandle& folder, const std::string& name);
// the name leads to an existing file or folder (links followed: a dangling link does not count);
bool ExistsFollowingLinks(FileSystem& fs, const FolderHandle& folder, const std::string& name);
// a non-folder has this name (links followed);
bool IsFile(FileSystem& fs, const FolderHandle& folder, const std::string& name);
// a folder has this name (links followed);
bool IsFolder(FileSystem& fs, const FolderHandle& folder, const std::string& name);
// both names are one and the same existing directory entry (e.g. one of them reached through
// a linked folder; on a file system that keeps one number per file).
bool SameEntry(FileSystem& fs, const FolderHandle& folder, const std::string& a,
               const std::string& b);

// True when the entry is an empty plain file with kReservationTime: a reservation, as far as
// anyone can tell.
bool LooksReserved(const EntryInfo& info);

// The steps of a no-replace rename that the file system of one folder has refused during a
// run, so that its later files go straight to the step that works there. Kept per run and per
// folder (a FolderListing holds one), never longer: another folder may be another file system,
// and a share may be mounted otherwise tomorrow.
struct RefusedSteps {
    bool noReplaceFlag = false; // the kernel's flag: not offered
    bool links = false;         // hard links: refused
};

// Renames without ever replacing an existing entry. Returns 0 or the error number (EEXIST
// when the target is taken). The kernel's flag first; where the file system refuses it, a
// link and an unlink; where it refuses links too, a reservation of the new name (see
// file_system.cpp). A step that `refused` names is skipped; a step the file system refuses
// is noted there once the next step has renamed the file, so that a refusal that was the
// file's own (a folder cannot be linked) is never taken for the file system's.
int RenameNoReplace(FileSystem& fs, const FolderHandle& folder, const std::string& from,
                    const std::string& to, RefusedSteps& refused);
// The same for a single rename: every step is tried.
int RenameNoReplace(FileSystem& fs, const FolderHandle& folder, const std::string& from,
                    const std::string& to);

// True for the answers of a file system to a call or flag it does not offer at all (EINVAL,
// ENOSYS, ENOTSUP): a rename answered so is tried another way, a sync answered so (some FUSE
// file systems and network shares for a folder) is skipped; any other failure is real.
bool NotOffered(int error);

// The names of one folder (`subfolder` of the handle's folder, empty for that folder itself),
// read once when first asked and kept for a run; the run's own renames are noted in it, so
// that it stays true for them. On a file system that ignores letter case a name finds an
// entry spelt otherwise, which the listing tells apart.
class FolderListing {
  public:
    FolderListing(FileSystem& fs, const FolderHandle& folder, std::string subfolder = {})
        : fs_(fs), folder_(folder), subfolder_(std::move(subfolder)) {}

    // True when the folder lists an entry spelt exactly `name`, byte for byte; also when the
    // folder cannot be read.
    bool Lists(const std::string& name);
    // A rename of the run, bare names: `from` is gone, `to` is there.
    void Renamed(const std::string& from, const std::string& to);
    // A name the run removed.
    void Removed(const std::string& name);
    // Reads the folder again at the next question.
    void Forget();

    // Whether a plain rename gives a file another spelling of its name in this folder, once a
    // respelling has found out (rename_respelling.h).
    enum class Respelling { Unknown, InPlace, Ignored };
    Respelling respelling = Respelling::Unknown;
    // The no-replace steps this folder's file system refused in the run.
    RefusedSteps refused;

  private:
    FileSystem& fs_;
    const FolderHandle& folder_;
    std::string subfolder_;
    bool read_ = false;
    bool unreadable_ = false;
    std::unordered_set<std::string> names_;
};
