// Reading numeric fields and deriving the builder's inputs from a run's settings.
#include "engine/rename_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/build_new_name.h"
#include "engine/numbering.h"
#include "platform/name_codec.h"

namespace {

// The int32 bounds, which StrToInt accepts at both ends.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// An optional single sign comes first, then ASCII digits. Any number of leading zeros is allowed,
// '-0' reads as 0, and the value must fit int32 with both bounds included.
TEST(StrToInt, AcceptsSignedDecimalsInRange) {
    struct Row {
        std::u32string text;
        std::int32_t value;
    };
    const std::vector<Row> rows = {
        {U"0", 0},
        {U"04", 4},
        {U"+7", 7},
        {U"-12", -12},
        {U"-0", 0},
        {U"2147483647", kMax},
        {U"-2147483648", kMin},
        {U"0000000000000000000001", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(EncodeName(row.text));
        EXPECT_EQ(StrToInt(row.text), row.value);
    }
}

// Everything else throws: empty text, a lone sign, surrounding spaces, trailing letters, a decimal
// point, hex, two signs, the first value past either bound, a non-ASCII digit or a word. The
// thrown Failure must be a ConvertError whose message quotes the text unchanged.
TEST(StrToInt, RejectsEverythingElseWithTheFieldText) {
    const std::vector<std::string> texts = {
        "",    "-",        "+",   " 1",         "1 ",          "12a",
        "1.5", "0x10",     "+-1", "2147483648", "-2147483649", "99999999999999999999",
        "٣",   "Überlauf",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        try {
            StrToInt(U32(text));
            ADD_FAILURE() << "no error";
        } catch (const Failure& failure) {
            EXPECT_NE(dynamic_cast<const ConvertError*>(&failure), nullptr);
            EXPECT_EQ(std::string(failure.what()), "'" + text + "' ist kein gültiger Integerwert");
        }
    }
}

// Compares the inputs field by field; a field left out here goes unchecked by the tests below.
bool SameInputs(const BuilderInputs& a, const BuilderInputs& b) {
    return a.Replacement == b.Replacement && a.SearchWord == b.SearchWord && a.Prefix == b.Prefix &&
           a.Keyword == b.Keyword && a.InsertText == b.InsertText && a.Flags == b.Flags &&
           a.SkipCount == b.SkipCount && a.DeleteCount == b.DeleteCount &&
           a.SkipFromLeft == b.SkipFromLeft;
}

// Prints every compared field, so a failed comparison shows both sides in full.
std::string Describe(const BuilderInputs& in) {
    return "replacement '" + EncodeName(in.Replacement) + "' search '" + EncodeName(in.SearchWord) +
           "' prefix '" + EncodeName(in.Prefix) + "' keyword '" + EncodeName(in.Keyword) +
           "' insert '" + EncodeName(in.InsertText) + "' flags " + std::to_string(in.Flags) +
           " skip " + std::to_string(in.SkipCount) + " delete " + std::to_string(in.DeleteCount) +
           (in.SkipFromLeft ? " from left" : "");
}

// Every option off, and the texts of the fields filled, so that a step that reads a field
// it should not read shows up in the inputs. The start number is read by the run, never
// here, so it holds no number.
TRenameOptions AllOff() {
    TRenameOptions o;
    o.DeleteEnabled = false;
    o.DeleteCount = U"3";
    o.SkipCount = U"4";
    o.InsertText = U"ins";
    o.PrefixText = U"pre_";
    o.Keyword = U"kw";
    o.SearchWord = U"such";
    o.Replacement = U"ers";
    o.FillPattern = U"00";
    o.StartNumber = U"kein Wert";
    return o;
}

// Each row starts from AllOff and default inputs, and its expectation sets only what the option
// should change. Insert and keyword read both counts (delete 3, skip 4) without setting the delete
// flag. The ignore-case flags are handed on even while their options are off. With numbering, the
// delete count comes from the 17-character name, 17 - 4 = 13. The prefix becomes the prefix text
// plus the block '007' (pattern '00', number 7).
TEST(DeriveBuilderInputs, EachOptionSetsItsOwnInputs) {
    struct Row {
        const char* what;
        std::function<void(TRenameOptions&)> set;
        std::function<void(BuilderInputs&)> expect;
    };
    const std::vector<Row> rows = {
        {"nothing on", [](TRenameOptions&) {}, [](BuilderInputs&) {}},
        {"replace", [](TRenameOptions& o) { o.ReplaceEnabled = true; },
         [](BuilderInputs& e) {
             e.Replacement = U"ers";
             e.Flags = bfReplace;
         }},
        {"prefix", [](TRenameOptions& o) { o.PrefixEnabled = true; },
         [](BuilderInputs& e) { e.Prefix = U"pre_"; }},
        {"insert", [](TRenameOptions& o) { o.InsertEnabled = true; },
         [](BuilderInputs& e) {
             e.InsertText = U"ins";
             e.DeleteCount = 3;
             e.SkipCount = 4;
         }},
        {"keyword", [](TRenameOptions& o) { o.KeywordEnabled = true; },
         [](BuilderInputs& e) {
             e.Keyword = U"kw";
             e.DeleteCount = 3;
             e.SkipCount = 4;
         }},
        {"keyword ignore case", [](TRenameOptions& o) { o.KeywordIgnoreCase = true; },
         [](BuilderInputs& e) { e.Flags = bfKeywordIgnoreCase; }},
        {"search ignore case", [](TRenameOptions& o) { o.SearchIgnoreCase = true; },
         [](BuilderInputs& e) { e.Flags = bfSearchIgnoreCase; }},
        {"search", [](TRenameOptions& o) { o.SearchEnabled = true; },
         [](BuilderInputs& e) { e.SearchWord = U"such"; }},
        {"delete", [](TRenameOptions& o) { o.DeleteEnabled = true; },
         [](BuilderInputs& e) {
             e.Flags = bfDelete;
             e.DeleteCount = 3;
             e.SkipCount = 4;
         }},
        {"from the left is handed on", [](TRenameOptions& o) { o.SkipFromLeft = true; },
         [](BuilderInputs& e) { e.SkipFromLeft = true; }},
        {"numbering: old name 'Urlaub in Rom.jpg', number 7",
         [](TRenameOptions& o) {
             o.NumberingEnabled = true;
             o.PrefixEnabled = true;
             o.PrefixText = U"Rom_";
         },
         [](BuilderInputs& e) {
             e.Flags = bfDelete;
             e.SkipCount = 4;
             e.DeleteCount = 13;
             e.Prefix = U"Rom_007";
         }},
        {"numbering reads the prefix field and drops the keyword",
         [](TRenameOptions& o) {
             o.NumberingEnabled = true;
             o.KeywordEnabled = true;
             o.PrefixEnabled = false;
         },
         [](BuilderInputs& e) {
             // The prefix comes from the field although the prefix option is off, and the
             // keyword's text is left out.
             e.Flags = bfDelete;
             e.SkipCount = 4;
             e.DeleteCount = 13;
             e.Prefix = U"pre_007";
         }},
        {"numbering after delete and insert keeps its own delete count",
         [](TRenameOptions& o) {
             o.NumberingEnabled = true;
             o.DeleteEnabled = true;
             o.InsertEnabled = true;
         },
         [](BuilderInputs& e) {
             // Numbering's derived 13 replaces the delete field's 3, while the insert text still
             // reaches the builder.
             e.Flags = bfDelete;
             e.SkipCount = 4;
             e.DeleteCount = 13;
             e.InsertText = U"ins";
             e.Prefix = U"pre_007";
         }},
        {"numbering with the lowest skip count does not wrap",
         [](TRenameOptions& o) {
             o.NumberingEnabled = true;
             o.SkipCount = U"-2147483648";
         },
         [](BuilderInputs& e) {
             // 17 minus the lowest int32 does not fit, so the derived delete count stops at the
             // largest int32 instead of wrapping to a negative value.
             e.Flags = bfDelete;
             e.SkipCount = kMin;
             e.DeleteCount = kMax;
             e.Prefix = U"pre_007";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TRenameOptions options = AllOff();
        row.set(options);
        BuilderInputs expected;
        row.expect(expected);
        // Every row uses the same 17-character name and the number 7, the values the numbering
        // rows' expectations are worked out from.
        const BuilderInputs actual = DeriveBuilderInputs(options, U"Urlaub in Rom.jpg", 7);
        EXPECT_TRUE(SameInputs(actual, expected))
            << "got      " << Describe(actual) << "\nexpected " << Describe(expected);
    }
}

// 'drei' and 'vier' are not numbers, so each call shows which steps convert the counts. Prefix,
// search and replace read neither count.
TEST(DeriveBuilderInputs, NumericFieldsAreConvertedOnlyWhereAStepReadsThem) {
    TRenameOptions options = AllOff();
    options.DeleteCount = U"drei";
    options.SkipCount = U"vier";
    options.PrefixEnabled = true;
    options.SearchEnabled = true;
    options.ReplaceEnabled = true;
    EXPECT_NO_THROW(DeriveBuilderInputs(options, U"a.jpg", 1));

    // Numbering reads only the skip count; delete, insert and keyword read both.
    options.SkipCount = U"4";
    options.NumberingEnabled = true;
    EXPECT_NO_THROW(DeriveBuilderInputs(options, U"a.jpg", 1));

    const std::vector<std::function<void(TRenameOptions&)>> readers = {
        [](TRenameOptions& o) { o.DeleteEnabled = true; },
        [](TRenameOptions& o) { o.InsertEnabled = true; },
        [](TRenameOptions& o) { o.KeywordEnabled = true; },
    };
    // Each reader is tried alone on a copy that still has numbering on, and with the delete count
    // 'drei' each call must throw.
    for (const auto& set : readers) {
        TRenameOptions reading = options;
        set(reading);
        EXPECT_THROW(DeriveBuilderInputs(reading, U"a.jpg", 1), ConvertError);
    }
    // An empty skip count with numbering on fails, and the message shows empty quotes.
    TRenameOptions badSkip = AllOff();
    badSkip.SkipCount = U"";
    badSkip.NumberingEnabled = true;
    try {
        DeriveBuilderInputs(badSkip, U"a.jpg", 1);
        ADD_FAILURE() << "no error";
    } catch (const ConvertError& error) {
        EXPECT_STREQ(error.what(), "'' ist kein gültiger Integerwert");
    }
}

// Whole names through the derived inputs and the builder.
TEST(DeriveBuilderInputs, NamesThroughTheBuilder) {
    // Old names are given in UTF-8 and decoded to code points before building, so all counts apply
    // to characters.
    struct Row {
        const char* what;
        std::function<void(TRenameOptions&)> set;
        std::string oldName;
        std::int32_t number;
        std::string newName;
    };
    // From the left, 'IMG_1234.jpg' keeps its first 4 characters and deletes the other 12 - 4 = 8,
    // and the block goes to the front. A skip count of 6 in the 5-character 'a.jpg' deletes
    // nothing. In 'Ärger.txt' (9 characters), skip 4 and delete 1 remove position 9 - 4 - 1 = 4,
    // the second 'r'. In 'haus_ärger.doc', position 14 - 4 - 5 = 5 starts the five letters
    // replaced by 'neu', and ignoring case lets 'ÄRGER' match 'ärger'.
    const std::vector<Row> rows = {
        {"numbering keeps the extension",
         [](TRenameOptions& o) {
             o.NumberingEnabled = true;
             o.PrefixEnabled = true;
             o.PrefixText = U"Rom_";
             o.SkipCount = U"4";
         },
         "Urlaub in Rom.jpg", 7, "Rom_007.jpg"},
        {"numbering from the left keeps the head",
         [](TRenameOptions& o) {
             o.NumberingEnabled = true;
             o.SkipFromLeft = true;
             o.SkipCount = U"4";
         },
         "IMG_1234.jpg", 12, "012IMG_"},
        {"numbering with a skip count beyond the name keeps it whole",
         [](TRenameOptions& o) {
             o.NumberingEnabled = true;
             o.SkipCount = U"6";
         },
         "a.jpg", 3, "003a.jpg"},
        {"numbering still needs the search word",
         [](TRenameOptions& o) {
             o.NumberingEnabled = true;
             o.SearchEnabled = true;
             o.SearchWord = U"Rom";
             o.SkipCount = U"4";
         },
         "Urlaub in Paris.jpg", 1, "Urlaub in Paris.jpg"},
        {"delete one umlaut-word character",
         [](TRenameOptions& o) {
             o.DeleteEnabled = true;
             o.SkipCount = U"4";
             o.DeleteCount = U"1";
         },
         "Ärger.txt", 1, "Ärge.txt"},
        {"keyword with umlaut, ignore case, delete and insert",
         [](TRenameOptions& o) {
             o.KeywordEnabled = true;
             o.Keyword = U32("ÄRGER");
             o.KeywordIgnoreCase = true;
             o.DeleteEnabled = true;
             o.SkipCount = U"4";
             o.DeleteCount = U"5";
             o.InsertEnabled = true;
             o.InsertText = U"neu";
         },
         "haus_ärger.doc", 1, "haus_neu.doc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TRenameOptions options;
        options.DeleteEnabled = false;
        row.set(options);
        const std::u32string oldName = DecodeName(row.oldName);
        const BuilderInputs inputs = DeriveBuilderInputs(options, oldName, row.number);
        EXPECT_EQ(EncodeName(BuildNewName(inputs, oldName)), row.newName);
    }
}

// A numbered run: a name that stays as it is does not use up its number.
TEST(DeriveBuilderInputs, UnchangedNameKeepsTheRunningNumber) {
    // The running number starts from the start number read from these options. '001.jpg' gets the
    // block '001' and keeps its name, so the number stays at 1. '002.jpg' then becomes '001.jpg'
    // and the number moves to 2. 'x.jpg' becomes '002.jpg', and the number ends at 3.
    TRenameOptions options;
    options.DeleteEnabled = false;
    options.NumberingEnabled = true;
    options.FillPattern = U"00";
    options.SkipCount = U"4";
    std::int32_t running = StrToInt(options.StartNumber);
    std::vector<std::u32string> newNames;
    for (const std::u32string oldName : {U"001.jpg", U"002.jpg", U"x.jpg"}) {
        const std::u32string newName =
            BuildNewName(DeriveBuilderInputs(options, oldName, running), oldName);
        // The number advances only after a name has changed, so the next file reuses a number that
        // produced no change.
        running = NextRunningNumber(running, oldName, newName);
        newNames.push_back(newName);
    }
    EXPECT_EQ(newNames, (std::vector<std::u32string>{U"001.jpg", U"001.jpg", U"002.jpg"}));
    EXPECT_EQ(running, 3);
}

} // namespace
