// The base of every test's file system: each call passed on to another file system, so that
// a test changes the one or two calls it is about and names where the rest goes — the real
// file system, or NoFileSystem(), which reaches no disk at all.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "platform/file_system.h"

// A file system that holds nothing and does nothing: every look finds nothing, every change
// fails with EIO, so a fake that forgets a call is seen failing instead of reaching the disk.
class NoDisk final : public FileSystem {
  public:
    int OpenFolder(const std::string&) override { return -EIO; }
    void CloseFolder(int) override {}
    int Inspect(const FolderHandle&, const std::string&, bool, EntryInfo&) override {
        return ENOENT;
    }
    int ListNames(const FolderHandle&, const std::string&, std::vector<std::string>&) override {
        return EIO;
    }
    long NameMax(const FolderHandle&) override { return -1; }
    NameUnit NameLengthUnit(const FolderHandle&) override { return NameUnit::Bytes; }
    int RenameWithNoReplaceFlag(const FolderHandle&, const std::string&,
                                const std::string&) override {
        return EIO;
    }
    int HardLink(const FolderHandle&, const std::string&, const std::string&) override {
        return EIO;
    }
    int CreateEmptyFile(const FolderHandle&, const std::string&, EntryInfo&) override {
        return EIO;
    }
    int RenameReplacing(const FolderHandle&, const std::string&, const std::string&) override {
        return EIO;
    }
    int RemoveFile(const FolderHandle&, const std::string&) override { return EIO; }
    int SyncFolder(const FolderHandle&, const std::string&) override { return EIO; }
    int ChangeFolder(const std::string&) override { return EIO; }
    std::string CurrentFolder() override { return {}; }
    ssize_t WriteSome(int, const void*, std::size_t) override {
        errno = EIO;
        return -1;
    }
    int SyncFile(int) override { return EIO; }
};

inline FileSystem& NoFileSystem() {
    static NoDisk none;
    return none;
}

class ForwardingFileSystem : public FileSystem {
  public:
    // `next` answers every call this file system does not answer itself.
    explicit ForwardingFileSystem(FileSystem& next) : next_(next) {}

    int OpenFolder(const std::string& path) override { return next_.OpenFolder(path); }
    void CloseFolder(int fd) override { next_.CloseFolder(fd); }
    int Inspect(const FolderHandle& folder, const std::string& name, bool followLinks,
                EntryInfo& info) override {
        return next_.Inspect(folder, name, followLinks, info);
    }
    int ListNames(const FolderHandle& folder, const std::string& name,
                  std::vector<std::string>& names) override {
        return next_.ListNames(folder, name, names);
    }
    long NameMax(const FolderHandle& folder) override { return next_.NameMax(folder); }
    NameUnit NameLengthUnit(const FolderHandle& folder) override {
        return next_.NameLengthUnit(folder);
    }
    int RenameWithNoReplaceFlag(const FolderHandle& folder, const std::string& from,
                                const std::string& to) override {
        return next_.RenameWithNoReplaceFlag(folder, from, to);
    }
    int HardLink(const FolderHandle& folder, const std::string& from,
                 const std::string& to) override {
        return next_.HardLink(folder, from, to);
    }
    int CreateEmptyFile(const FolderHandle& folder, const std::string& name,
                        EntryInfo& made) override {
        return next_.CreateEmptyFile(folder, name, made);
    }
    int RenameReplacing(const FolderHandle& folder, const std::string& from,
                        const std::string& to) override {
        return next_.RenameReplacing(folder, from, to);
    }
    int RemoveFile(const FolderHandle& folder, const std::string& name) override {
        return next_.RemoveFile(folder, name);
    }
    int SyncFolder(const FolderHandle& folder, const std::string& name) override {
        return next_.SyncFolder(folder, name);
    }
    int ChangeFolder(const std::string& path) override { return next_.ChangeFolder(path); }
    std::string CurrentFolder() override { return next_.CurrentFolder(); }
    ssize_t WriteSome(int fd, const void* data, std::size_t size) override {
        return next_.WriteSome(fd, data, size);
    }
    int SyncFile(int fd) override { return next_.SyncFile(fd); }

  private:
    FileSystem& next_;
};

// The real file system with `folder` as its current folder, the process's own left as it is.
class RealFileSystemIn : public ForwardingFileSystem {
  public:
    explicit RealFileSystemIn(std::string folder)
        : ForwardingFileSystem(SystemFileSystem()), folder_(std::move(folder)) {}
    std::string CurrentFolder() override { return folder_; }

  private:
    std::string folder_;
};
