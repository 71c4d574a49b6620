// The listing step of a load: rows, count and the sample name.
#include "filelist/load_names.h"

#include <gtest/gtest.h>

#include "protocol/protocol_file.h"

namespace {

using Names = std::vector<std::string>;

// Prepends the folder to every bare name by plain concatenation, so the cases can list bare names
// while ListNames receives full paths; the folder must therefore end in '/'.
Names InFolder(const std::string& folder, const Names& names) {
    Names paths;
    for (const std::string& n : names) {
        paths.push_back(folder + n);
    }
    return paths;
}

// The rows pair each file's bare name with an empty row and keep the input order, with no sorting
// (zeta before alpha). Count is the number of files, not rows: 3 files give 6 rows.
TEST(ListNamesTest, EachFileGivesItsBareNameAndAnEmptyRowInOrder) {
    const Names files = {"/a/b/zeta.txt", "/a/b/alpha.txt", "/c/mid.jpg"};
    const NameListing listing = ListNames(files, ProtocolFileName);
    EXPECT_EQ(listing.Count, 3);
    EXPECT_EQ(listing.Rows, (Names{"zeta.txt", "", "alpha.txt", "", "mid.jpg", ""}));
}

// With no files, ShortestName stays at kShortestNameStart, the same value the sample cases expect
// when no name qualifies.
TEST(ListNamesTest, NoFilesGiveNoRowsAndTheStartValue) {
    const NameListing listing = ListNames({}, ProtocolFileName);
    EXPECT_EQ(listing.Count, 0);
    EXPECT_TRUE(listing.Rows.empty());
    EXPECT_EQ(listing.ShortestName, kShortestNameStart);
}

TEST(ListNamesTest, TheSampleIsTheFirstOfTheShortestNames) {
    const std::string digits = kShortestNameStart;
    // At 56 characters the start value is the bound a name must beat: a name replaces it only when
    // strictly shorter, as the 56- and 55-character cases below show.
    ASSERT_EQ(digits.size(), 56u);
    struct Case {
        const char* what;
        Names names;
        std::string sample;
    };
    const Case cases[] = {
        {"equal length: the earlier one", {"b.txt", "a.txt", "abc.txt"}, "b.txt"},
        {"shorter later name wins", {"long-name.txt", "mid.txt", "x.c"}, "x.c"},
        {"protocol file is never the sample",
         {"Bild-0001.jpg", "Morvelan.KQ", "Bild-02.jpg"},
         "Bild-02.jpg"},
        {"only the protocol file", {"Morvelan.KQ"}, digits},
        {"protocol name in other case is an ordinary name",
         {"Bild-0001.jpg", "morvelan.kq"},
         "morvelan.kq"},
        {"56 characters never replace the start value", {std::string(56, 'n')}, digits},
        {"55 characters do", {std::string(60, 'n'), std::string(55, 'k')}, std::string(55, 'k')},
        // Characters, not bytes: 5 umlauts (10 bytes) are shorter than 6 ASCII letters.
        {"umlauts count once",
         {"abcdef", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA4"},
         "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA4"},
        {"a byte that is not UTF-8 counts once", {"abcd", "\xFF\xFE\xFD"}, "\xFF\xFE\xFD"},
    };
    // Count is checked against every name given, the protocol file included, so keeping a name out
    // of the sample does not take it out of the count.
    for (const Case& c : cases) {
        const NameListing listing =
            ListNames(InFolder("/home/u/Fotos/", c.names), ProtocolFileName);
        EXPECT_EQ(listing.ShortestName, c.sample) << c.what;
        EXPECT_EQ(listing.Count, static_cast<int>(c.names.size())) << c.what;
    }
}

// Only the folder part is cut off, even when the folder itself is not UTF-8; the name keeps its
// exact bytes in both the rows and the sample.
TEST(ListNamesTest, NamesThatAreNotUtf8StayByteExactInTheRows) {
    const std::string odd = "f\xFCr\xE9 \xC3\x28.txt";
    const NameListing listing = ListNames({"/tmp/\xE9t\xE9/" + odd}, ProtocolFileName);
    EXPECT_EQ(listing.Rows, (Names{odd, ""}));
    EXPECT_EQ(listing.ShortestName, odd);
}

} // namespace
