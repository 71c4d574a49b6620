// The no-replace rename with a detour for names that differ only in letter case.
#include "platform/rename_respelling.h"

#include <cerrno>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/name_codec.h"
#include "platform/paths.h"

namespace {

// How many fresh names are tried before the detour gives up.
constexpr int kPassageAttempts = 100;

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

bool IsOtherSpellingOfItself(FileSystem& fs, const std::string& from, const std::string& to) {
    if (from == to || FolderOf(from) != FolderOf(to)) {
        return false;
    }
    const std::u32string fromName = DecodeName(BareName(from));
    const std::u32string toName = DecodeName(BareName(to));
    return UpperSimple(fromName) == UpperSimple(toName) && fs.EntryExists(from) &&
           fs.EntryExists(to) && !fs.NameListed(to);
}

int RenameNoReplaceRespelling(FileSystem& fs, const std::string& from, const std::string& to) {
    const int error = fs.RenameNoReplace(from, to);
    if (error != EEXIST || from == to ||
        !(fs.SameEntry(from, to) || IsOtherSpellingOfItself(fs, from, to))) {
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
