// The real file system with every operation passed on, for tests that change one or two
// operations and keep the rest real.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

#include "platform/file_system.h"

class ForwardingFileSystem : public FileSystem {
  public:
    explicit ForwardingFileSystem(FileSystem& real = SystemFileSystem()) : real_(real) {}

    bool EntryExists(const std::string& path) override { return real_.EntryExists(path); }
    bool IsFile(const std::string& path) override { return real_.IsFile(path); }
    bool IsFolder(const std::string& path) override { return real_.IsFolder(path); }
    bool ExistsFollowingLinks(const std::string& path) override {
        return real_.ExistsFollowingLinks(path);
    }
    int RenameNoReplace(const std::string& from, const std::string& to) override {
        return real_.RenameNoReplace(from, to);
    }
    int RemoveFile(const std::string& path) override { return real_.RemoveFile(path); }
    int ChangeFolder(const std::string& folder) override { return real_.ChangeFolder(folder); }
    std::string CurrentFolder() override { return real_.CurrentFolder(); }
    bool SameEntry(const std::string& a, const std::string& b) override {
        return real_.SameEntry(a, b);
    }
    ssize_t WriteSome(int fd, const void* data, std::size_t size) override {
        return real_.WriteSome(fd, data, size);
    }
    int SyncFolder(const std::string& folder) override { return real_.SyncFolder(folder); }
    int SyncFile(int fd) override { return real_.SyncFile(fd); }
    bool NameListed(const std::string& path) override { return real_.NameListed(path); }
    long NameMax(const std::string& folder) override { return real_.NameMax(folder); }

  private:
    FileSystem& real_;
};
