// Which new names the folder holds already, told from one reading of the folder: TEST asks
// this for every new name, and on a card, a phone or a network share every question to the
// system is a round trip. Where the folder's file system ignores letter case, a name also
// finds an entry spelt otherwise. The answer is advice only: the rename never replaces a
// file, so a name taken after the reading still fails at rename time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class FileSystem;
class FolderHandle;

class TakenNames {
  public:
    // Reads the folder at the first question, not before.
    TakenNames(FileSystem& fs, const FolderHandle& folder) : fs_(fs), folder_(folder) {}

    // True when an entry of the folder (a file, a folder, a link, even a dangling one)
    // answers to `name`, a bare name without '/' or NUL. `ownName` is the bare name of the
    // file that would take `name`, when that file lies in this folder (empty otherwise):
    // where letter case is ignored, `name` finds that very file under its other spelling,
    // which is no clash. A folder that cannot be read is asked name by name.
    bool Taken(const std::string& name, std::string_view ownName);

  private:
    void Read();
    bool IgnoresCase(const std::string& name);

    FileSystem& fs_;
    const FolderHandle& folder_;
    bool read_ = false;
    bool unreadable_ = false;
    std::unordered_set<std::string> names_;
    // The names by their spelling without letter case, made when first needed.
    std::unordered_map<std::string, std::vector<std::string>> folded_;
    // Whether the file system finds an entry under another spelling; found out by the
    // first name that needs it.
    std::optional<bool> ignoresCase_;
};
