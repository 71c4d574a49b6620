// A folder on a file system that ignores letter case (a FAT card, say), kept in memory:
// a path finds the entry of any spelling, and each entry keeps the spelling it was last
// given, its content and its inode. Renames are logged and can be refused.
#pragma once

#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

class CaseInsensitiveFolder : public FileSystem {
  public:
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

    bool EntryExists(const std::string& path) override { return entries_.count(Fold(path)) > 0; }
    bool IsFile(const std::string& path) override { return EntryExists(path); }
    int RenameNoReplace(const std::string& from, const std::string& to) override {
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
        if (EntryExists(to)) {
            return EEXIST;
        }
        Entry moved = it->second;
        moved.spelling = to;
        entries_.erase(it);
        entries_[Fold(to)] = moved;
        return 0;
    }
    int RemoveFile(const std::string& path) override {
        return entries_.erase(Fold(path)) > 0 ? 0 : ENOENT;
    }
    int ChangeFolder(const std::string& folder) override { return folder == kFolder ? 0 : ENOENT; }
    std::string CurrentFolder() override { return kFolder; }
    bool SameEntry(const std::string& a, const std::string& b) override {
        const auto first = entries_.find(Fold(a));
        const auto second = entries_.find(Fold(b));
        return first != entries_.end() && second != entries_.end() &&
               first->second.inode == second->second.inode && (a == b || !inodePerSpelling);
    }
    bool NameListed(const std::string& path) override {
        const auto it = entries_.find(Fold(path));
        return it != entries_.end() && it->second.spelling == path;
    }

    // Each spelling of a name has an inode number of its own, as exFAT through FUSE gives.
    bool inodePerSpelling = false;

    std::vector<std::pair<std::string, std::string>> renames;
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

    std::map<std::string, Entry> entries_;
    int nextInode_ = 1;
};
