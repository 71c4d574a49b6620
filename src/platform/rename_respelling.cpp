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

bool IsOtherSpellingOfItself(FileSystem& fs, const FolderHandle& folder, const std::string& from,
                             const std::string& to) {
    if (from == to || FolderOf(from) != FolderOf(to)) {
        return false;
    }
    const std::u32string fromName = DecodeName(BareName(from));
    const std::u32string toName = DecodeName(BareName(to));
    return UpperSimple(fromName) == UpperSimple(toName) && fs.EntryExistsAt(folder, from) &&
           fs.EntryExistsAt(folder, to) && !fs.NameListedAt(folder, to);
}

int RenameNoReplaceRespelling(FileSystem& fs, const FolderHandle& folder, const std::string& from,
                              const std::string& to) {
    const int error = fs.RenameNoReplaceAt(folder, from, to);
    if (error != EEXIST || from == to ||
        !(fs.SameEntryAt(folder, from, to) || IsOtherSpellingOfItself(fs, folder, from, to))) {
        return error;
    }
    const std::string passageFolder = FolderOf(from);
    for (int attempt = 0; attempt < kPassageAttempts; ++attempt) {
        const std::string passage = PassageName(passageFolder);
        const int away = fs.RenameNoReplaceAt(folder, from, passage);
        if (away == EEXIST) {
            continue;
        }
        if (away != 0) {
            return away;
        }
        const int there = fs.RenameNoReplaceAt(folder, passage, to);
        if (there != 0) {
            fs.RenameNoReplaceAt(folder, passage, from);
        }
        return there;
    }
    return error;
}

// Whole paths are names for a handle with no folder.
bool IsOtherSpellingOfItself(FileSystem& fs, const std::string& from, const std::string& to) {
    return IsOtherSpellingOfItself(fs, FolderHandle(), from, to);
}

int RenameNoReplaceRespelling(FileSystem& fs, const std::string& from, const std::string& to) {
    return RenameNoReplaceRespelling(fs, FolderHandle(), from, to);
}
