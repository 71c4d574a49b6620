// Why a rename failed, told apart where the system's error number is not enough: a file
// system that refuses a character (exFAT and FAT take no ':' or '?') answers EINVAL, EILSEQ
// or even ENOENT, the last as for a file that vanished. The file that is still there under
// its old name tells the two apart.
#pragma once

#include <string_view>

inline constexpr std::string_view kNameNotAllowed = "Name auf diesem Dateisystem nicht erlaubt";

// True when the failure means the file system refuses the new name.
bool NameRefused(int error, bool oldNameStillThere);
