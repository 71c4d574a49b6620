// The file-system operations the program needs, as a small interface so that tests can
// hand in a recorder or inject a failure. Paths are bytes, as the kernel sees them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

class FileSystem;

// An empty file a rename made under a free name so that nobody else takes the name.
struct Reservation {
    dev_t device = 0;
    ino_t inode = 0;
};

// A folder held open for one run, so that the calls on its entries take names relative to
// it and the kernel does not walk the whole path again for every file. A name given with
// it is joined to Path() where a call needs a path, so `Path() + name` is always the entry
// meant; the default handle has an empty path, and its names are whole paths.
class FolderHandle {
  public:
    FolderHandle() = default;
    // `path` ends in '/'. Opened only where the file system offers folder-relative calls
    // (the real one does); otherwise every call goes by the joined path.
    FolderHandle(FileSystem& fs, std::string path);
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    const std::string& Path() const { return path_; }
    // The open folder, or -1: the names are resolved through Path().
    int Fd() const { return fd_; }
    // Path() + name.
    std::string Join(std::string_view name) const;

  private:
    std::string path_;
    int fd_ = -1;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // True when any directory entry (file, folder, link, even a dangling one) has this path.
    virtual bool EntryExists(const std::string& path) = 0;
    // True when a non-folder exists under this path (links followed).
    virtual bool IsFile(const std::string& path) = 0;
    // True when a folder exists under this path (links followed).
    virtual bool IsFolder(const std::string& path);
    // True when the path leads to an existing file or folder (links followed: unlike
    // EntryExists, a dangling link does not count).
    virtual bool ExistsFollowingLinks(const std::string& path);
    // Renames without ever replacing an existing entry. Returns 0 or the error number
    // (EEXIST when the target is taken). Made of the steps below, each tried only when the
    // file system refuses the one before (see file_system.cpp).
    virtual int RenameNoReplace(const std::string& from, const std::string& to);
    // Deletes a file. Returns 0 or the error number.
    virtual int RemoveFile(const std::string& path) = 0;
    // Makes a folder the process's current folder. Returns 0 or the error number.
    virtual int ChangeFolder(const std::string& folder) = 0;
    // The process's current folder, with a trailing '/'.
    virtual std::string CurrentFolder() = 0;
    // True when both paths name one and the same existing directory entry (e.g. one of
    // them reached through a linked folder).
    virtual bool SameEntry(const std::string& /*a*/, const std::string& /*b*/) { return false; }
    // Writes some of the bytes to an open file, as write(2) does: the count written, or -1
    // with errno set.
    virtual ssize_t WriteSome(int fd, const void* data, std::size_t size);
    // Makes the entries of a folder (an empty path: the current folder) durable, so that
    // renames and new files survive a power cut. Returns 0 or the error number.
    virtual int SyncFolder(const std::string& folder);
    // Makes an open file's content durable (fsync). Returns 0 or the error number.
    virtual int SyncFile(int fd);
    // True when the folder of `path` lists an entry under exactly this name, byte for byte;
    // also when the folder cannot be read. On a file system that ignores letter case a path
    // finds an entry spelt otherwise, which the listing tells apart.
    virtual bool NameListed(const std::string& path);

    // The single calls the no-replace rename is made of; each returns 0 or the error number.
    // rename with the kernel's no-replace flag (renameat2 RENAME_NOREPLACE):
    virtual int RenameWithNoReplaceFlag(const std::string& from, const std::string& to);
    // a second name for a file (link(2)); fails when the new name is taken:
    virtual int HardLink(const std::string& from, const std::string& to);
    // an empty file made under a free name (open with O_CREAT|O_EXCL|O_NOFOLLOW), noted in
    // `reservation` so that it can be recognised later:
    virtual int Reserve(const std::string& path, Reservation& reservation);
    // true when `path` still names the empty file `reservation` made:
    virtual bool StillReserved(const std::string& path, const Reservation& reservation);
    // the plain rename(2), which replaces a file under the new name:
    virtual int RenameReplacing(const std::string& from, const std::string& to);
    // The longest name, in bytes, that the file system of this folder takes
    // (pathconf _PC_NAME_MAX), or -1 when it names no limit or cannot be asked.
    virtual long NameMax(const std::string& folder);

    // The same calls on entries of a folder held open (FolderHandle): each of them asks the
    // same as its path form with `folder.Join(name)`, which is what they do unless a file
    // system overrides them (the real one uses the folder-relative system calls), so a
    // test's file system that changes a path form sees these calls too.
    // An open folder (O_PATH|O_DIRECTORY) for FolderHandle, or -1 where the calls go by path.
    virtual int OpenFolder(const std::string& folder);
    virtual bool EntryExistsAt(const FolderHandle& folder, const std::string& name);
    virtual bool SameEntryAt(const FolderHandle& folder, const std::string& a,
                             const std::string& b);
    virtual bool NameListedAt(const FolderHandle& folder, const std::string& name);
    virtual int RenameNoReplaceAt(const FolderHandle& folder, const std::string& from,
                                  const std::string& to);
};

// True for the answers of a file system to a call or flag it does not offer at all (EINVAL,
// ENOSYS, ENOTSUP): a rename answered so is tried another way, a sync answered so (some FUSE
// file systems and network shares for a folder) is skipped; any other failure is real.
bool NotOffered(int error);

// The real file system of this machine.
FileSystem& SystemFileSystem();
