// Temporary folder fixture.
#include "support/temp_dir.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent) {
    // mkdtemp overwrites the six X's in this buffer with a unique suffix and creates the folder,
    // so the name is only known after the call.
    std::string tmpl = (std::filesystem::path(parent) / "morvelan-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    // The trailing '/' lets every member build a path by plain concatenation, as path_ + name.
    path_ = tmpl + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when the removal fails.
    std::filesystem::remove_all(std::filesystem::path(path_), ec);
}

std::string TempDir::Touch(const std::string& name, const std::string& content) const {
    const std::string full = path_ + name;
    std::ofstream out(full, std::ios::binary);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot create " + full);
    }
    return full;
}

// The path is returned whether or not mkdir created the folder, so a folder already there is
// simply reused.
std::string TempDir::MakeFolder(const std::string& name) const {
    const std::string full = path_ + name;
    ::mkdir(full.c_str(), 0755);
    return full + "/";
}

bool TempDir::Has(const std::string& name) const {
    struct stat st {};
    // lstat does not follow links, so a symbolic link counts as present even when its target is
    // missing.
    return ::lstat((path_ + name).c_str(), &st) == 0;
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(path_ + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::set<std::string> TempDir::Names() const {
    std::set<std::string> names;
    if (DIR* d = ::opendir(path_.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") {
                names.insert(n);
            }
        }
        ::closedir(d);
    }
    return names;
}
