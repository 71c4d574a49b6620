// The no-replace rename of a file to another spelling of its own name.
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

// One rename, noted in the listing of the folder both names are in.
int Step(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
         const std::string& from, const std::string& to) {
    const int error = RenameNoReplace(fs, folder, from, to);
    if (error == 0 && FolderOf(from) == FolderOf(to)) {
        listing.Renamed(BareName(from), BareName(to));
    }
    return error;
}

// The file `from` takes a fresh name and from there `to`, both without replacing; when the
// second step fails, it gets its old name back (should another file have taken that name in
// the meantime, the file keeps the fresh name).
int Detour(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
           const std::string& from, const std::string& to, const PassageRecorder& record) {
    const std::string passageFolder = FolderOf(from);
    for (int attempt = 0; attempt < kPassageAttempts; ++attempt) {
        const std::string passage = PassageName(passageFolder);
        if (EntryExists(fs, folder, passage)) {
            continue;
        }
        // Recorded first: a kill between the two steps leaves the file under a name the
        // way back knows.
        if (record) {
            if (const int refused = record(BareName(passage)); refused != 0) {
                return refused;
            }
        }
        const int away = Step(fs, folder, listing, from, passage);
        if (away == EEXIST) {
            continue; // taken since we looked: the file is still where it was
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
    return EEXIST;
}

} // namespace

bool SameButForLetterCase(const std::string& a, const std::string& b) {
    return UpperSimple(DecodeName(a)) == UpperSimple(DecodeName(b));
}

std::string CaseFolded(const std::string& name) {
    const std::u32string upper = UpperSimple(DecodeName(name));
    std::string key;
    key.reserve(upper.size() * sizeof(char32_t));
    for (const char32_t c : upper) {
        for (std::size_t byte = 0; byte < sizeof(char32_t); ++byte) {
            key += static_cast<char>((c >> (8 * byte)) & 0xFF);
        }
    }
    return key;
}

bool IsOtherSpellingOfItself(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
                             const std::string& from, const std::string& to) {
    if (from == to || FolderOf(from) != FolderOf(to) || !SameButForLetterCase(from, to)) {
        return false;
    }
    return EntryExists(fs, folder, from) && EntryExists(fs, folder, to) &&
           !listing.Lists(BareName(to));
}

int RenameNoReplaceRespelling(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
                              const std::string& from, const std::string& to,
                              const PassageRecorder& record) {
    const int error = Step(fs, folder, listing, from, to);
    if (error != EEXIST || !IsOtherSpellingOfItself(fs, folder, listing, from, to)) {
        return error;
    }
    using Respelling = FolderListing::Respelling;
    if (listing.respelling == Respelling::Ignored) {
        return Detour(fs, folder, listing, from, to, record);
    }
    // Both names find one and the same entry of the folder, which holds no other entry that
    // either could reach: a plain rename can give that entry nothing but its new spelling.
    if (const int plain = fs.RenameReplacing(folder, from, to); plain != 0) {
        return plain;
    }
    if (listing.respelling == Respelling::InPlace) {
        listing.Renamed(BareName(from), BareName(to));
        return 0;
    }
    // The first respelling of the run looks whether the file system did it: some take such
    // a rename and leave the name as it was.
    listing.Forget();
    if (listing.Lists(BareName(to))) {
        listing.respelling = Respelling::InPlace;
        return 0;
    }
    listing.respelling = Respelling::Ignored;
    return Detour(fs, folder, listing, from, to, record);
}
