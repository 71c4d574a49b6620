// A temporary folder with real files for tests; removed with everything in it at the end.
#pragma once

#include <set>
#include <string>

class TempDir {
  public:
    TempDir();
    // In `parent` instead of the system's temporary folder.
    explicit TempDir(const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's full path, with a trailing '/'.
    const std::string& Path() const { return path_; }
    // Full path of a bare name (bytes) in the folder.
    std::string operator/(const std::string& name) const { return path_ + name; }

    // Creates a file (bytes of the name taken as they are) holding the given content.
    std::string Touch(const std::string& name, const std::string& content = {}) const;
    std::string MakeFolder(const std::string& name) const;
    bool Has(const std::string& name) const;
    std::string Read(const std::string& name) const;
    // The bare names of all entries of the folder.
    std::set<std::string> Names() const;

  private:
    std::string path_;
};
