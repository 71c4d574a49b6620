// A folder on a file system that ignores letter case (a FAT card, say), kept in memory:
// a path finds the entry of any spelling, and each entry keeps the spelling it was last
// given, its content and its inode. Renames (the kernel's no-replace flag, which such a folder
// offers) are logged and can be refused.
#pragma once

#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "support/forwarding_file_system.h"

class CaseInsensitiveFolder : public ForwardingFileSystem {
  public:
    CaseInsensitiveFolder() : ForwardingFileSystem(NoFileSystem()) {}
    inline static const std::string kFolder = "/karte/";

    void Add(const std::string& name, const std::string& content = {}) {
        entries_[Fold(kFolder + name)] = Entry{kFolder + name, content, nextInode_++};
    }
    // The names as the folder lists them.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& [key, entry] : entries_) {
            names.insert(entry.spelling.substr(kFolder.size()));
        }
        return names;
    }
    std::string Content(const std::string& name) const {
        const auto it = entries_.find(Fold(kFolder + name));
        return it == entries_.end() ? std::string() : it->second.content;
    }

    int OpenFolder(const std::string&) override { return kFakeFd; }
    void CloseFolder(int) override {}
    int Inspect(const FolderHandle& folder, const std::string& name, bool,
                EntryInfo& info) override {
        const std::string path = folder.Join(name);
        const auto it = entries_.find(Fold(path));
        if (it == entries_.end()) {
            return ENOENT;
        }
        // With inodePerSpelling, the number depends on the spelling asked for.
        const auto inode = static_cast<ino_t>(it->second.inode) +
                           (inodePerSpelling ? std::hash<std::string>()(path) << 8 : 0);
        info =
            EntryInfo{1, inode, S_IFREG | 0644, static_cast<off_t>(it->second.content.size()), 1};
        return 0;
    }
    int ListNames(const FolderHandle& folder, const std::string& name,
                  std::vector<std::string>& names) override {
        if (Fold(folder.Join(name)) != Fold(kFolder)) {
            return ENOENT;
        }
        ++listings;
        names.clear();
        for (const auto& [key, entry] : entries_) {
            names.push_back(entry.spelling.substr(kFolder.size()));
        }
        return 0;
    }
    int RenameWithNoReplaceFlag(const FolderHandle& folder, const std::string& fromName,
                                const std::string& toName) override {
        const std::string from = folder.Join(fromName);
        const std::string to = folder.Join(toName);
        renames.emplace_back(from, to);
        if (refuse) {
            if (const int error = refuse(from, to)) {
                return error;
            }
        }
        const auto it = entries_.find(Fold(from));
        if (it == entries_.end()) {
            return ENOENT;
        }
        if (entries_.count(Fold(to)) > 0) {
            return EEXIST;
        }
        Entry moved = it->second;
        moved.spelling = to;
        entries_.erase(it);
        entries_[Fold(to)] = moved;
        return 0;
    }
    // A plain rename between two spellings of one entry respells it (as exFAT through FUSE
    // does), or with keepsSpellingOnPlainRename leaves it as it was (as a kernel answers a
    // rename of an entry onto itself).
    int RenameReplacing(const FolderHandle& folder, const std::string& fromName,
                        const std::string& toName) override {
        const std::string from = folder.Join(fromName);
        const std::string to = folder.Join(toName);
        plainRenames.emplace_back(from, to);
        const auto it = entries_.find(Fold(from));
        if (it == entries_.end()) {
            return ENOENT;
        }
        if (Fold(from) != Fold(to)) {
            return EIO; // the program renames plainly only onto another spelling of itself
        }
        if (!keepsSpellingOnPlainRename) {
            it->second.spelling = to;
        }
        return 0;
    }
    int RemoveFile(const FolderHandle& folder, const std::string& name) override {
        return entries_.erase(Fold(folder.Join(name))) > 0 ? 0 : ENOENT;
    }
    int SyncFolder(const FolderHandle&, const std::string&) override { return 0; }
    int ChangeFolder(const std::string& folder) override { return folder == kFolder ? 0 : ENOENT; }
    std::string CurrentFolder() override { return kFolder; }

    // Each spelling of a name has an inode number of its own, as exFAT through FUSE gives.
    bool inodePerSpelling = false;
    bool keepsSpellingOnPlainRename = false;

    std::vector<std::pair<std::string, std::string>> renames;      // with the no-replace flag
    std::vector<std::pair<std::string, std::string>> plainRenames; // rename(2)
    // How often the folder was read.
    int listings = 0;
    // Asked before every rename: a non-zero error number refuses it.
    std::function<int(const std::string& from, const std::string& to)> refuse;

  private:
    struct Entry {
        std::string spelling;
        std::string content;
        int inode = 0;
    };
    static std::string Fold(std::string path) {
        for (char& c : path) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return path;
    }

    static constexpr int kFakeFd = 1000; // no descriptor of the process: nothing is closed
    std::map<std::string, Entry> entries_;
    int nextInode_ = 1;
};
