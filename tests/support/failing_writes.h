// The real file system, except that writes stop after a budget of bytes and then fail the
// way a full disk does; syncs can be answered with an error instead. Writes, syncs, renames
// and replacements are logged in order.
#pragma once

#include <cerrno>
#include <string>
#include <vector>

#include "support/forwarding_file_system.h"

class FailingWrites : public ForwardingFileSystem {
  public:
    explicit FailingWrites(std::size_t budget = static_cast<std::size_t>(-1),
                           int errorNumber = ENOSPC)
        : ForwardingFileSystem(SystemFileSystem()), budget_(budget), errorNumber_(errorNumber) {}

    // The first step of every no-replace rename.
    int RenameWithNoReplaceFlag(const FolderHandle& folder, const std::string& from,
                                const std::string& to) override {
        ++renames;
        events.emplace_back("rename");
        return ForwardingFileSystem::RenameWithNoReplaceFlag(folder, from, to);
    }
    // The plain rename that puts a rewritten file over the old one.
    int RenameReplacing(const FolderHandle& folder, const std::string& from,
                        const std::string& to) override {
        events.emplace_back("replace");
        return ForwardingFileSystem::RenameReplacing(folder, from, to);
    }
    // Writes at most what is left of the budget; with nothing left, fails.
    ssize_t WriteSome(int fd, const void* data, std::size_t size) override {
        events.emplace_back("write");
        if (budget_ == 0) {
            errno = errorNumber_;
            return -1;
        }
        const std::size_t now = size < budget_ ? size : budget_;
        const ssize_t written = ForwardingFileSystem::WriteSome(fd, data, now);
        if (written > 0) {
            budget_ -= static_cast<std::size_t>(written);
        }
        return written;
    }
    int SyncFolder(const FolderHandle& folder, const std::string& name) override {
        syncedFolders.push_back(folder.Join(name));
        events.emplace_back("sync folder");
        return syncFolderAnswer != 0 ? syncFolderAnswer
                                     : ForwardingFileSystem::SyncFolder(folder, name);
    }
    int SyncFile(int fd) override {
        events.emplace_back("sync file");
        return syncFileAnswer != 0 ? syncFileAnswer : ForwardingFileSystem::SyncFile(fd);
    }

    int renames = 0;
    std::vector<std::string> syncedFolders;
    // "write", "sync file", "sync folder", "rename", "replace", as they came.
    std::vector<std::string> events;
    // Non-zero: the error every sync of that kind answers.
    int syncFileAnswer = 0;
    int syncFolderAnswer = 0;

  private:
    std::size_t budget_;
    int errorNumber_;
};
