// Number blocks, the capacity check, the rules of the two numbering fields and the
// running number.
#include "engine/numbering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/name_codec.h"

namespace {

// A block is the pattern followed by the number in decimal, cut down to its last (pattern length +
// 1) characters. '00' and 1 give '001'. '0' and 100 give '0100', cut to '00'. '##Hallo.' and 1000
// give '##Hallo.1000', cut to its last 9, 'allo.1000'. An empty pattern keeps one digit.
TEST(MakeNumberBlock, PatternTable) {
    const std::vector<std::int32_t> numbers = {1, 9, 10, 99, 100, 1000};
    struct Row {
        std::string pattern;
        std::vector<std::string> blocks;
    };
    const std::vector<Row> rows = {
        {"0", {"01", "09", "10", "99", "00", "00"}},
        {"00", {"001", "009", "010", "099", "100", "000"}},
        {"000", {"0001", "0009", "0010", "0099", "0100", "1000"}},
        {"X", {"X1", "X9", "10", "99", "00", "00"}},
        {"XX", {"XX1", "XX9", "X10", "X99", "100", "000"}},
        {"1234#", {"1234#1", "1234#9", "234#10", "234#99", "34#100", "4#1000"}},
        {"##Hallo.",
         {"##Hallo.1", "##Hallo.9", "#Hallo.10", "#Hallo.99", "Hallo.100", "allo.1000"}},
        {"", {"1", "9", "0", "9", "0", "0"}},
    };
    for (const Row& row : rows) {
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            SCOPED_TRACE("pattern '" + row.pattern + "', number " + std::to_string(numbers[k]));
            EXPECT_EQ(EncodeName(MakeNumberBlock(U32(row.pattern), numbers[k])), row.blocks[k]);
        }
    }
}

// The same cut applies to the minus sign, and the width counts code points, not bytes. '000' and
// -5 give '000-5', cut to '00-5'. 'äöü' and 12 give 'äöü12', cut to 'öü12'. The lowest int32 with
// an empty pattern keeps only its last digit, 8.
TEST(MakeNumberBlock, NegativeNumbersKeepTheirSignAndWidthCountsCodePoints) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Row {
        std::string pattern;
        std::int32_t number;
        std::string block;
    };
    const std::vector<Row> rows = {
        {"000", -5, "00-5"},
        {"0", -5, "-5"},
        {"", -5, "5"},
        {"00", 0, "000"},
        {"", kMin, "8"},
        {"000000000000", kMin, "00-2147483648"},
        {"ÄÖ", 7, "ÄÖ7"},
        {"äöü", 12, "öü12"},
        {"0", std::numeric_limits<std::int32_t>::max(), "47"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("pattern '" + row.pattern + "', number " + std::to_string(row.number));
        EXPECT_EQ(EncodeName(MakeNumberBlock(U32(row.pattern), row.number)), row.block);
    }
}

// Pattern '0' keeps two characters, so 100 to 104 come out as 00 to 04, the same blocks the
// numbers 0 to 4 would get. A file count of 10 still passes the capacity check.
TEST(MakeNumberBlock, NumbersPastTheWidthLoseTheirLeadingDigits) {
    std::vector<std::u32string> blocks;
    for (std::int32_t n = 95; n < 105; ++n) {
        blocks.push_back(MakeNumberBlock(U"0", n));
    }
    EXPECT_EQ(blocks, (std::vector<std::u32string>{U"95", U"96", U"97", U"98", U"99", U"00", U"01",
                                                   U"02", U"03", U"04"}));
    EXPECT_FALSE(TooFewFillCharacters(U"0", U"10"));
}

// Patterns of up to 25 code points (an umlaut counts as one) and the empty pattern need no change,
// shown as nullopt. From 26 code points on, the pattern becomes 17 zeros.
TEST(FillPatternAfterChange, OnlyAnOverlongPatternIsReplacedBySeventeenZeros) {
    EXPECT_EQ(FillPatternAfterChange(std::u32string(25, U'#')), std::nullopt);
    EXPECT_EQ(FillPatternAfterChange(std::u32string(25, U'Ä')), std::nullopt);
    EXPECT_EQ(FillPatternAfterChange(U""), std::nullopt);
    EXPECT_EQ(FillPatternAfterChange(std::u32string(26, U'Ä')), U"00000000000000000");
    EXPECT_EQ(FillPatternAfterChange(std::u32string(400, U'1')), U"00000000000000000");
}

// Enter: only backspace and the ASCII digits '0' to '9' reach the field. ClearErrors: every key
// but backspace. AddWarnings: never on backspace; otherwise only when the text before the key is
// longer than the pattern length minus 2. So '1' against '00' warns (1 > 0), '12' against '0000'
// does not (2 > 2 fails), and the empty field against '0' warns (0 > -1).
TEST(StartNumberKeyPress, BackspacePassesDigitsEnterEveryOtherKeyResetsTheErrorWindow) {
    struct Row {
        const char* what;
        char32_t key;
        std::u32string before;
        std::u32string pattern;
        bool enter;
        bool clear;
        bool warn;
    };
    const std::vector<Row> rows = {
        {"backspace does nothing else", U'\b', U"12345", U"", true, false, false},
        {"digit into an empty field, pattern 00", U'5', U"", U"00", true, true, false},
        {"digit into a non-empty field, pattern 00", U'5', U"1", U"00", true, true, true},
        {"letter is swallowed but still warns", U'a', U"1", U"00", false, true, true},
        {"paste shortcut is swallowed", U'\x16', U"", U"0000", false, true, false},
        {"text as long as pattern - 2", U'7', U"12", U"0000", true, true, false},
        {"text longer than pattern - 2", U'7', U"123", U"0000", true, true, true},
        {"short pattern warns even on an empty field", U'1', U"", U"0", true, true, true},
        {"character below '0'", U'/', U"", U"00000", false, true, false},
        {"character above '9'", U':', U"", U"00000", false, true, false},
        {"'0' and '9' are digits", U'0', U"", U"00000", true, true, false},
        {"'9'", U'9', U"", U"00000", true, true, false},
        {"non-ASCII digit is swallowed", U'٣', U"", U"00000", false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const StartNumberKeyOutcome outcome = StartNumberKeyPress(row.key, row.before, row.pattern);
        EXPECT_EQ(outcome.Enter, row.enter);
        EXPECT_EQ(outcome.ClearErrors, row.clear);
        EXPECT_EQ(outcome.AddWarnings, row.warn);
    }
}

// The number grows by one only when the new name differs from the old one. -1 steps to 0, and the
// largest int32 stays where it is instead of wrapping.
TEST(NextRunningNumber, AdvancesOnlyOnAChangedName) {
    EXPECT_EQ(NextRunningNumber(7, U"a.jpg", U"007.jpg"), 8);
    EXPECT_EQ(NextRunningNumber(7, U"007.jpg", U"007.jpg"), 7);
    EXPECT_EQ(NextRunningNumber(-1, U"a", U"b"), 0);
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(NextRunningNumber(kMax, U"a", U"b"), kMax);
}

} // namespace
