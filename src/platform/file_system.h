// The file-system operations the program needs, as a small interface so that tests can
// hand in a recorder or inject a failure. Paths are bytes, as the kernel sees them.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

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
    // (EEXIST when the target is taken).
    virtual int RenameNoReplace(const std::string& from, const std::string& to) = 0;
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
    // The longest name, in bytes, that the file system of this folder takes
    // (pathconf _PC_NAME_MAX), or -1 when it names no limit or cannot be asked.
    virtual long NameMax(const std::string& folder);
};

// The real file system of this machine.
FileSystem& SystemFileSystem();
