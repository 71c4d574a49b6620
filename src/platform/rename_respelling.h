// Renaming a file to another spelling of its own name where the file system ignores letter
// case (FAT and exFAT cards and sticks, Windows shares, case-folded folders): there the
// no-replace rename finds the file itself under the new name and refuses. Both names are one
// entry of the folder then, so a plain rename respells it in one step; where the file system
// takes that rename and keeps the old spelling, the file takes a detour over a fresh name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class FileSystem;
class FolderHandle;
class FolderListing;

// The fresh name in the file's folder that a respelled file passes through where it must:
// this, the process id, '-' and a counter; visible, so that a file a kill leaves there is
// found.
inline constexpr std::string_view kRespellingPassagePrefix = "Morvelan-Umweg-";

// True when two names (bare or whole paths) are equal but for letter case (simple case
// mapping of their characters).
bool SameButForLetterCase(const std::string& a, const std::string& b);
// The name with every character in its simple upper case: equal for names that differ only
// in letter case (a key, not a name to show or to give a file).
std::string CaseFolded(const std::string& name);

// True when `to` finds the file `from` itself under another spelling: both in one folder,
// the names equal but for letter case (simple case mapping), and `to` found although the
// folder lists no entry spelt exactly so (`listing` is that folder's). Inode numbers cannot
// tell: a FUSE file system such as exFAT gives each spelling a number of its own.
bool IsOtherSpellingOfItself(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
                             const std::string& from, const std::string& to);

// Told the fresh name (bare) a file is about to pass through, before it gets it, so that
// the name can be recorded for the way back first. Returns 0, or the error number that
// keeps the file where it is.
using PassageRecorder = std::function<int(const std::string& passage)>;

// Renames `from` to `to` (names in `folder`), never replacing another file. When `to` is
// taken by the very same file under another spelling (IsOtherSpellingOfItself), a plain
// rename gives it the new spelling. The first such rename of a run looks in the folder
// whether the spelling changed; where it did not, this file and the later ones of the run
// are renamed to a fresh name in their folder and from there to `to`, both steps without
// replacing, once `record` (when given) took the fresh name; when the second step fails, the
// file gets its old name back (should another file have taken that name in the meantime,
// the file keeps the fresh name). Renames are noted in `listing`, the listing of the folder
// both names are in. Returns 0 or the error number.
int RenameNoReplaceRespelling(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
                              const std::string& from, const std::string& to,
                              const PassageRecorder& record = {});
