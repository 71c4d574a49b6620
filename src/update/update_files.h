// The file operations of the update, as virtual members so that tests can make a single
// one fail. Paths are bytes; results are 0 or an error number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class UpdateFiles {
  public:
    virtual ~UpdateFiles() = default;

    // True when a file (not a folder) has this path.
    virtual bool IsFile(const std::string& path);
    virtual int Remove(const std::string& path);
    // Removes whatever entry has the name (a link itself, not what it points to) and creates
    // a new file there for writing that only its owner may read; a folder of that name
    // makes it fail. Returns an open descriptor, or minus the error number.
    virtual int Create(const std::string& path);
    virtual int Write(int fd, const char* data, std::size_t size);
    // Writes the file through to the disk and closes it; the descriptor is closed either way.
    virtual int SyncAndClose(int fd);
    // Writes a small file whole, replacing one of the same name.
    virtual int WriteWhole(const std::string& path, std::string_view content);
    // Gives `path` the permission bits of `model`.
    virtual int TakeMode(const std::string& path, const std::string& model);
    // Writes a file's content and permission bits through to the disk.
    virtual int SyncFile(const std::string& path);
    // Adds the execute bit for the owner.
    virtual int MakeExecutable(const std::string& path);
    // A second name for a file; fails when `to` exists.
    virtual int HardLink(const std::string& from, const std::string& to);
    // Renames; fails when `to` exists.
    virtual int RenameNoReplace(const std::string& from, const std::string& to);
    // Renames in one step over an existing `to`, so that `to` is never missing.
    virtual int RenameOver(const std::string& from, const std::string& to);
    // Writes a folder's entries through to the disk.
    virtual int SyncFolder(const std::string& folder);
};
