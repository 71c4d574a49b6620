// The no-replace rename with a detour for names that differ only in letter case.
#include "platform/rename_respelling.h"

#include <cerrno>
#include <unistd.h>

#include "platform/file_system.h"

namespace {

// How many fresh names are tried before the detour gives up.
constexpr int kPassageAttempts = 100;

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string PassageName(const std::string& folder) {
    static unsigned counter = 0;
    std::string name = folder;
    name += kRespellingPassagePrefix;
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter++);
    return name;
}

} // namespace

int RenameNoReplaceRespelling(FileSystem& fs, const std::string& from, const std::string& to) {
    const int error = fs.RenameNoReplace(from, to);
    if (error != EEXIST || from == to || !fs.SameEntry(from, to)) {
        return error;
    }
    const std::string folder = FolderOf(from);
    for (int attempt = 0; attempt < kPassageAttempts; ++attempt) {
        const std::string passage = PassageName(folder);
        const int away = fs.RenameNoReplace(from, passage);
        if (away == EEXIST) {
            continue;
        }
        if (away != 0) {
            return away;
        }
        const int there = fs.RenameNoReplace(passage, to);
        if (there != 0) {
            fs.RenameNoReplace(passage, from);
        }
        return there;
    }
    return error;
}
