// Renaming a file to another spelling of its own name where the file system ignores letter
// case (FAT and exFAT cards and sticks, Windows shares, case-folded folders): there the
// no-replace rename finds the file itself under the new name and refuses, so the file
// takes a detour over a fresh name.
#pragma once

#include <string>
#include <string_view>

class FileSystem;
class FolderHandle;
class FolderListing;

// The fresh name in the file's folder that a respelled file passes through starts with
// this, followed by the process id and a counter.
inline constexpr std::string_view kRespellingPassagePrefix = ".Morvelan-";

// True when `to` finds the file `from` itself under another spelling: both in one folder,
// the names equal but for letter case (simple case mapping), and `to` found although the
// folder lists no entry spelt exactly so (`listing` is that folder's). Inode numbers cannot
// tell: a FUSE file system such as exFAT gives each spelling a number of its own.
bool IsOtherSpellingOfItself(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
                             const std::string& from, const std::string& to);

// Renames `from` to `to` (names in `folder`), never replacing another file. When `to` is
// taken by the very same file under another spelling (IsOtherSpellingOfItself, or same
// device and inode), the file is renamed to a fresh name in its folder and from there to
// `to`, both steps without replacing; when the second step fails, the file gets its old
// name back (should another file have taken that name in the meantime, the file keeps the
// fresh name). Renames within the listed folder are noted in `listing`. Returns 0 or the
// error number.
int RenameNoReplaceRespelling(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
                              const std::string& from, const std::string& to);
