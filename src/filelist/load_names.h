// The listing step of a load: from the chosen full paths to the rows of the name list, the
// file count and the sample name for the pattern field. One pass, no widgets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The sample's start value; a name replaces it only when it is shorter.
inline constexpr char kShortestNameStart[] =
    "12345678912345678912345678912345678912345678901234567890";

struct NameListing {
    std::vector<std::string> Rows; // per file: its bare name, then an empty row
    int Count = 0;                 // number of files listed
    std::string ShortestName;      // the first of the shortest bare names, or the start value
};

// Lists `files` in their order. `protocolFileName` (exact, letter case counting) is listed
// and counted but never becomes the sample. Lengths count characters (code points; a byte
// that is not valid UTF-8 counts as one).
NameListing ListNames(const std::vector<std::string>& files, std::string_view protocolFileName);
