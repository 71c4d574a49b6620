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

// One rename of the detour, noted in the listing of the folder both names are in.
int Step(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
         const std::string& from, const std::string& to) {
    const int error = RenameNoReplace(fs, folder, from, to);
    if (error == 0 && FolderOf(from) == FolderOf(to)) {
        listing.Renamed(BareName(from), BareName(to));
    }
    return error;
}

} // namespace

bool IsOtherSpellingOfItself(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
                             const std::string& from, const std::string& to) {
    if (from == to || FolderOf(from) != FolderOf(to)) {
        return false;
    }
    const std::u32string fromName = DecodeName(BareName(from));
    const std::u32string toName = DecodeName(BareName(to));
    return UpperSimple(fromName) == UpperSimple(toName) && EntryExists(fs, folder, from) &&
           EntryExists(fs, folder, to) && !listing.Lists(BareName(to));
}

int RenameNoReplaceRespelling(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
                              const std::string& from, const std::string& to) {
    const int error = Step(fs, folder, listing, from, to);
    if (error != EEXIST || from == to ||
        !(SameEntry(fs, folder, from, to) ||
          IsOtherSpellingOfItself(fs, folder, listing, from, to))) {
        return error;
    }
    const std::string passageFolder = FolderOf(from);
    for (int attempt = 0; attempt < kPassageAttempts; ++attempt) {
        const std::string passage = PassageName(passageFolder);
        const int away = Step(fs, folder, listing, from, passage);
        if (away == EEXIST) {
            continue;
        }
        if (away != 0) {
            return away;
        }
        const int there = Step(fs, folder, listing, passage, to);
        if (there != 0) {
            Step(fs, folder, listing, passage, from);
        }
        return there;
    }
    return error;
}
