// The name builder on single names: conditions, replacement, deletion, insertion, prefix.
#include "engine/build_new_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/name_codec.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct Case {
    const char* what;
    std::string name;
    std::string expected;
    TBuildFlags flags = 0;
    std::int32_t skip = 0;
    std::int32_t del = 0;
    bool fromLeft = false;
    std::string insert = {};
    std::string prefix = {};
    std::string keyword = {};
    std::string search = {};
    std::string replacement = {};
};

// Decodes the name into code points, lets BuildNewName change it in place, and encodes it back.
// The builder takes its texts in the order replacement, search, prefix, keyword, insert, which is
// not the order of the fields in Case.
std::string Build(const Case& c) {
    std::u32string name = DecodeName(c.name);
    BuildNewName(U32(c.replacement), U32(c.search), U32(c.prefix), U32(c.keyword), U32(c.insert),
                 name, c.flags, c.skip, c.del, c.fromLeft);
    return EncodeName(name);
}

// EXPECT_EQ rather than ASSERT_EQ lets every row run after one fails, and SCOPED_TRACE puts the
// row's `what` into each failure message.
void RunTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Build(c), c.expected);
    }
}

// Without `fromLeft` the point lies `skip + del` characters before the end. For "IMG_00010.jpg"
// (13 characters) with skip 8 and delete 4, the point is at 13 - 8 = 5, so characters 1 to 4,
// "MG_0", go, leaving "I0010.jpg". Without bfDelete, the delete count still moves the point: in
// "Foto.jpg" with skip 4 and delete 2, the insert lands at 8 - 4 - 2 = 2.
TEST(BuildNewName, OperationPointCountsFromTheRightEndOrFromTheLeft) {
    RunTable({
        {.what = "no skip, no delete: the point is the end",
         .name = "abc.txt",
         .expected = "abc.txtX",
         .insert = "X"},
        {.what = "selection 'IMG_' of the sample deleted",
         .name = "IMG_0002.jpg",
         .expected = "0002.jpg",
         .flags = bfDelete,
         .skip = 8,
         .del = 4},
        {.what = "same counts on a longer name keep the distance from the end",
         .name = "IMG_00010.jpg",
         .expected = "I0010.jpg",
         .flags = bfDelete,
         .skip = 8,
         .del = 4},
        {.what = "name shorter than skip + delete: nothing deleted, insert at the start",
         .name = "ab.txt",
         .expected = "Xab.txt",
         .flags = bfDelete,
         .skip = 4,
         .del = 5,
         .insert = "X"},
        {.what = "left mode",
         .name = "Foto.jpg",
         .expected = "FoYY.jpg",
         .flags = bfDelete,
         .skip = 2,
         .del = 2,
         .fromLeft = true,
         .insert = "YY"},
        {.what = "delete count running past the end removes up to the end",
         .name = "Foto.jpg",
         .expected = "Fo",
         .flags = bfDelete,
         .skip = 2,
         .del = 50,
         .fromLeft = true},
        {.what = "left mode past the end appends",
         .name = "Foto.jpg",
         .expected = "Foto.jpg_",
         .flags = bfDelete,
         .skip = 20,
         .del = 3,
         .fromLeft = true,
         .insert = "_"},
        {.what = "negative delete count removes nothing",
         .name = "Foto.jpg",
         .expected = "Foto.jpg",
         .flags = bfDelete,
         .skip = 4,
         .del = -2},
        {.what = "delete count without bfDelete only moves the point",
         .name = "Foto.jpg",
         .expected = "Fo-to.jpg",
         .skip = 4,
         .del = 2,
         .insert = "-"},
        {.what = "deleting every character leaves an empty name",
         .name = "abc",
         .expected = "",
         .flags = bfDelete,
         .skip = 0,
         .del = 3},
        {.what = "delete and insert count code points",
         .name = "Ärger.txt",
         .expected = "Ärge!.txt",
         .flags = bfDelete,
         .skip = 4,
         .del = 1,
         .insert = "!"},
    });
}

// The keyword is compared with the `del` characters at the operation point, and a mismatch leaves
// the whole name unchanged. With bfKeywordIgnoreCase the piece is upper-cased, so the keyword is
// given in upper case. For "Haus_alt.doc" (12 characters) with skip 4 and delete 3, the piece
// starts at 12 - 4 - 3 = 5 and reads "alt", which becomes "ALT" and matches.
TEST(BuildNewName, KeywordMustStandAtTheOperationPoint) {
    RunTable({
        {.what = "ignore case upper-cases the piece",
         .name = "Haus_alt.doc",
         .expected = "Haus_neu.doc",
         .flags = bfDelete | bfKeywordIgnoreCase,
         .skip = 4,
         .del = 3,
         .insert = "neu",
         .keyword = "ALT"},
        {.what = "exact case: 'alt' does not match 'Alt'",
         .name = "Haus_Alt.doc",
         .expected = "Haus_Alt.doc",
         .flags = bfDelete,
         .skip = 4,
         .del = 3,
         .insert = "neu",
         .keyword = "alt"},
        {.what = "umlauts are upper-cased too",
         .name = "haus_ärger.doc",
         .expected = "haus_neu.doc",
         .flags = bfDelete | bfKeywordIgnoreCase,
         .skip = 4,
         .del = 5,
         .insert = "neu",
         .keyword = "ÄRGER"},
        {.what = "left mode compares from character skip + 1",
         .name = "Foto.jpg",
         .expected = "Fo.jpg",
         .flags = bfDelete,
         .skip = 2,
         .del = 2,
         .fromLeft = true,
         .keyword = "to"},
        {.what = "left mode does not compare from the right",
         .name = "Foto.jpg",
         .expected = "Foto.jpg",
         .flags = bfDelete,
         .skip = 2,
         .del = 2,
         .fromLeft = true,
         .keyword = "Fo"},
        {.what = "a point before the start compares from character 1",
         .name = "ab.txt",
         .expected = "Xab.txt",
         .flags = bfDelete,
         .skip = 4,
         .del = 5,
         .insert = "X",
         .keyword = "ab."},
        {.what = "a point at the end gives an empty piece",
         .name = "abc.txt",
         .expected = "abc.txt",
         .insert = "X",
         .keyword = "t"},
        {.what = "a piece cut at the end is shorter than the keyword",
         .name = "abc.txt",
         .expected = "abc.txt",
         .flags = bfDelete,
         .skip = 0,
         .del = 2,
         .keyword = "xtt"},
        {.what = "a failed keyword also drops the prefix",
         .name = "Haus_alt.doc",
         .expected = "Haus_alt.doc",
         .skip = 4,
         .del = 3,
         .prefix = "2006_",
         .keyword = "neu"},
    });
}

// Only the rightmost match of the search word is replaced, and this happens before the point is
// measured. In the last row the keyword "alt" is checked at character 5 of the old name
// "Bild_alt.jpg". Bild then becomes Fotos, giving "Fotos_alt.jpg", and the left-mode delete of 3
// at 5 removes "_al", so "neu" goes between "Fotos" and "t.jpg".
TEST(BuildNewName, SearchWordMatchesRightmostAndIsReplacedFirst) {
    RunTable({
        {.what = "only the rightmost occurrence is replaced",
         .name = "Bild Bild.jpg",
         .expected = "Bild Foto.jpg",
         .flags = bfReplace,
         .search = "Bild",
         .replacement = "Foto"},
        {.what = "ignore case, empty replacement deletes the word",
         .name = "Bild Bild.jpg",
         .expected = "Bild .jpg",
         .flags = bfReplace | bfSearchIgnoreCase,
         .search = "BILD"},
        {.what = "ignore case folds umlauts",
         .name = "Ärger ärger.txt",
         .expected = "Ärger x.txt",
         .flags = bfReplace | bfSearchIgnoreCase,
         .search = "ÄRGER",
         .replacement = "x"},
        {.what = "exact case skips the other spelling",
         .name = "Bild bild.jpg",
         .expected = "Foto bild.jpg",
         .flags = bfReplace,
         .search = "Bild",
         .replacement = "Foto"},
        {.what = "a search word longer than the name",
         .name = "a.jpg",
         .expected = "a.jpg",
         .flags = bfReplace,
         .prefix = "P",
         .search = "longer.jpg",
         .replacement = "x"},
        {.what = "no match leaves the name, prefix and insert included",
         .name = "Foto.jpg",
         .expected = "Foto.jpg",
         .insert = "X",
         .prefix = "P",
         .search = "Bild"},
        {.what = "without bfReplace the match only lets the name pass",
         .name = "Bild.jpg",
         .expected = "Bild_x.jpg",
         .skip = 4,
         .insert = "_x",
         .search = "Bild",
         .replacement = "Foto"},
        {.what = "the operation point is taken after the replacement",
         .name = "Bild_001.jpg",
         .expected = "Photo_001X.jpg",
         .flags = bfReplace,
         .skip = 4,
         .insert = "X",
         .search = "Bild",
         .replacement = "Photo"},
        {.what = "the replacement may change the extension",
         .name = "a.jpeg.jpeg",
         .expected = "a.jpeg.jpg",
         .flags = bfReplace,
         .search = ".jpeg",
         .replacement = ".jpg"},
        {.what = "the keyword is compared on the old name, before the replacement",
         .name = "Bild_alt.jpg",
         .expected = "Fotosneut.jpg",
         .flags = bfReplace | bfDelete,
         .skip = 5,
         .del = 3,
         .fromLeft = true,
         .insert = "neu",
         .keyword = "alt",
         .search = "Bild",
         .replacement = "Fotos"},
    });
}

// The prefix is put in front after the point has been used. In "Foto.jpg", left mode with skip 2
// puts "-" after "Fo", and "2006_" is added only afterwards.
TEST(BuildNewName, PrefixComesLastAndNeverShiftsThePoint) {
    RunTable({
        {.what = "prefix alone",
         .name = "Foto.jpg",
         .expected = "2006_Foto.jpg",
         .prefix = "2006_"},
        {.what = "prefix with left-mode insert",
         .name = "Foto.jpg",
         .expected = "2006_Fo-to.jpg",
         .skip = 2,
         .fromLeft = true,
         .insert = "-",
         .prefix = "2006_"},
        {.what = "prefix on an emptied name",
         .name = "abc",
         .expected = "P",
         .flags = bfDelete,
         .del = 3,
         .prefix = "P"},
    });
}

// The int32 limits for skip and delete must give the same results as large or negative counts on a
// short name. In right mode, the largest skip puts the point before the start. There nothing is
// deleted, the keyword "ab" is compared from character 1, and X goes in front. The lowest skip
// acts like no skip at all, so X goes at the end.
TEST(BuildNewName, ExtremeCountsNeitherWrapNorCrash) {
    RunTable({
        {.what = "largest skip and delete, right mode",
         .name = "abc.txt",
         .expected = "Xabc.txt",
         .flags = bfDelete,
         .skip = kMax,
         .del = kMax,
         .insert = "X",
         .keyword = "ab"},
        {.what = "lowest skip and delete, right mode",
         .name = "abc.txt",
         .expected = "abc.txtX",
         .flags = bfDelete,
         .skip = kMin,
         .del = kMin,
         .insert = "X"},
        {.what = "lowest skip, largest delete, right mode",
         .name = "abc.txt",
         .expected = "abc.txtX",
         .flags = bfDelete,
         .skip = kMin,
         .del = kMax,
         .insert = "X"},
        {.what = "largest delete from the start",
         .name = "abc.txt",
         .expected = "X",
         .flags = bfDelete,
         .skip = 0,
         .del = kMax,
         .fromLeft = true,
         .insert = "X"},
        {.what = "largest skip, left mode",
         .name = "abc.txt",
         .expected = "abc.txtX",
         .flags = bfDelete,
         .skip = kMax,
         .del = kMax,
         .fromLeft = true,
         .insert = "X"},
        {.what = "lowest skip, left mode, keyword from character 1",
         .name = "abc.txt",
         .expected = "Xabc.txt",
         .flags = bfDelete,
         .skip = kMin,
         .del = 2,
         .fromLeft = true,
         .insert = "X",
         .keyword = "abc"},
    });
}

TEST(BuildNewName, UndecodableBytesCountAsOneCharacterAndSurvive) {
    // These six bytes decode to six code points. The byte 0xE9 cannot be decoded here and counts
    // as one character.
    const std::string raw("\x66\xE9\x2E\x74\x78\x74", 6);
    ASSERT_EQ(DecodeName(raw).size(), 6u);
    // EncodeName must write the raw byte back unchanged. With skip 4 the point is 6 - 4 = 2, right
    // after the raw byte, and the delete row removes exactly that one byte.
    RunTable({
        {.what = "insert before the extension keeps the raw byte",
         .name = raw,
         .expected = std::string("\x66\xE9X.txt", 7),
         .skip = 4,
         .insert = "X"},
        {.what = "the raw byte is one character to delete",
         .name = raw,
         .expected = "f.txt",
         .flags = bfDelete,
         .skip = 4,
         .del = 1},
        {.what = "prefix and search around it",
         .name = raw,
         .expected = std::string("P\x66\xE9.doc", 7),
         .flags = bfReplace,
         .prefix = "P",
         .search = ".txt",
         .replacement = ".doc"},
    });
}

// The record overload returns the new name instead of changing its argument. With ignore case, the
// rightmost "bild" becomes "Foto", which gives "Bild Foto.jpg" (13 characters). With skip 4 the
// point is at 9, before ".jpg", so "_x" goes in there and the prefix comes last.
TEST(BuildNewName, InputsRecordGivesTheSameResult) {
    BuilderInputs in;
    in.Replacement = U"Foto";
    in.SearchWord = U"BILD";
    in.Prefix = U"2006_";
    in.InsertText = U"_x";
    in.Flags = bfReplace | bfSearchIgnoreCase;
    in.SkipCount = 4;
    EXPECT_EQ(BuildNewName(in, U"Bild bild.jpg"), U"2006_Bild Foto_x.jpg");
}

} // namespace
