// The listing step of a load.
#include "filelist/load_names.h"

#include "platform/name_codec.h"
#include "platform/paths.h"

NameListing ListNames(const std::vector<std::string>& files, std::string_view protocolFileName) {
    NameListing listing;
    // Two rows per file: the name and the empty row after it.
    listing.Rows.reserve(files.size() * 2);
    listing.ShortestName = kShortestNameStart;
    std::size_t shortestLength = DecodedLength(listing.ShortestName);
    for (const std::string& path : files) {
        std::string name = BareName(path);
        ++listing.Count;
        if (name != protocolFileName) {
            const std::size_t length = DecodedLength(name);
            // Strictly shorter only: among equally short names the earliest one stays the sample.
            if (length < shortestLength) {
                shortestLength = length;
                listing.ShortestName = name;
            }
        }
        listing.Rows.push_back(std::move(name));
        // The empty row follows every name, the protocol file's included.
        listing.Rows.emplace_back();
    }
    return listing;
}
