// Selection to counts, UTF-16 positions, the digit filter and the preview's inputs.
#include "engine/pattern_rules.h"

#include <gtest/gtest.h>

#include "engine/build_new_name.h"
#include "engine/numbering.h"
#include "platform/name_codec.h"

namespace {

// One selection in the 14-character sample name, with its delete count and its skip count when
// counting from the right and from the left.
struct SelectionCase {
    const char* what;
    std::size_t start;
    std::size_t length;
    std::int64_t deleteCount;
    std::int64_t fromRight;
    std::int64_t fromLeft;
};

// Counted from the left, the skip count is the selection start. Counted from the right, it is what
// lies after the selection, 14 - start - length, so 'Feld' at 7 with length 4 leaves 3. The delete
// count is the selection length in both directions.
TEST(CountsFromSelection, SampleNameInBothDirections) {
    // "MUSTER-Feld.de" has 14 characters.
    const SelectionCase cases[] = {
        {"selects 'Feld'", 7, 4, 4, 3, 7},
        {"clicks just before '.de'", 11, 0, 0, 3, 11},
        {"clicks before the first character", 0, 0, 0, 14, 0},
        {"selects the whole text", 0, 14, 14, 0, 0},
        {"clicks at the end", 14, 0, 0, 0, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PatternCounts right = CountsFromSelection(14, c.start, c.length, false);
        const PatternCounts left = CountsFromSelection(14, c.start, c.length, true);
        EXPECT_EQ(right.DeleteCount, c.deleteCount);
        EXPECT_EQ(left.DeleteCount, c.deleteCount);
        EXPECT_EQ(right.SkipCount, c.fromRight);
        EXPECT_EQ(left.SkipCount, c.fromLeft);
    }
}

// Counts are clamped to the text. A start past the end gives 0 for both, and a selection of 9 from
// start 2 in 5 characters deletes only the 3 that remain.
TEST(CountsFromSelection, NeverNegativeNorBeyondTheText) {
    EXPECT_EQ(CountsFromSelection(0, 0, 0, false).SkipCount, 0);
    EXPECT_EQ(CountsFromSelection(0, 0, 0, false).DeleteCount, 0);
    const PatternCounts stale = CountsFromSelection(3, 5, 4, false);
    EXPECT_EQ(stale.DeleteCount, 0);
    EXPECT_EQ(stale.SkipCount, 0);
    const PatternCounts overlong = CountsFromSelection(5, 2, 9, true);
    EXPECT_EQ(overlong.DeleteCount, 3);
    EXPECT_EQ(overlong.SkipCount, 2);
}

// The text holds 6 UTF-16 units but 5 characters: the pair takes two units, and the decoded lone
// byte E9 takes one. Positions are mapped in both directions between units and characters.
TEST(Utf16Positions, PairsAndByteStandInsAreOneCharacterEach) {
    // a, U+1F600 (a surrogate pair), b, the stand-in for byte E9 (a lone surrogate), c
    const QString text = ToQString(DecodeName("a\xF0\x9F\x98\x80"
                                              "b\xE9"
                                              "c"));
    ASSERT_EQ(text.size(), 6);
    // Unit positions paired with the number of characters before them. 99 and -1 lie outside the
    // text and clamp to 5 and 0.
    const struct {
        qsizetype utf16;
        std::size_t characters;
    } cases[] = {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {99, 5}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf16);
        EXPECT_EQ(CharactersBefore(text, c.utf16), c.characters);
        // The reverse mapping is checked only inside the text, since a clamped position cannot map
        // back to the unit it came from.
        if (c.utf16 >= 0 && c.utf16 <= text.size()) {
            EXPECT_EQ(Utf16PositionOf(text, c.characters), c.utf16);
        }
    }
    // A character count past the end clamps to the text's length in units.
    EXPECT_EQ(Utf16PositionOf(text, 50), text.size());
    // A unit inside a pair starts no character of its own.
    EXPECT_EQ(CharactersBefore(text, 2), 2u);
}

// Each step looks only at the last character. An empty field gets a '0' with the caret after it. A
// trailing ASCII digit keeps the text, so '1a2' stays whole. Any other last character is removed
// and the caret set to the new end, so '12ab' loses only the 'b'. The caret counts code points, so
// removing U+1F600 after '4' leaves it at 1.
TEST(DigitFilter, OneStepAtATime) {
    using A = DigitFilterStep::Action;
    const struct {
        std::u32string text;
        A action;
        std::u32string newText;
        std::size_t caret;
    } cases[] = {
        {U"", A::WriteZero, U"0", 1},
        {U"12", A::Keep, U"", 0},
        {U"1a2", A::Keep, U"", 0},
        {U"12ab", A::RemoveLast, U"12a", 3},
        {U"a", A::RemoveLast, U"", 0},
        {U"4\U0001F600", A::RemoveLast, U"4", 1},
        {U"7\u0663", A::RemoveLast, U"7", 1}, // only 0-9 count as digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EncodeName(c.text));
        const DigitFilterStep step = NextDigitFilterStep(c.text);
        EXPECT_EQ(step.What, c.action);
        // Under Keep the new text and the caret are not checked.
        if (c.action != A::Keep) {
            EXPECT_EQ(step.NewText, c.newText);
            EXPECT_EQ(step.Caret, c.caret);
        }
    }
}

// Skip 3 from the right and delete 4 in the 14-character name remove 'Feld', which starts at 14 -
// 3 - 4 = 7, giving 'MUSTER-.de'. Each case changes only the fields it tests.
PreviewFields SampleFields() {
    PreviewFields f;
    f.Name = U"MUSTER-Feld.de";
    f.DeleteCount = U"4";
    f.SkipCount = U"3";
    f.DeleteEnabled = true;
    f.FillPattern = U"00";
    f.StartNumber = U"1";
    f.FileCountText = U"0";
    return f;
}

// Builds the name from the plan's inputs with BuildNewName, on the name in the fields.
std::u32string Preview(const PreviewFields& f) {
    return BuildNewName(PlanQuickPreview(f).Inputs, f.Name);
}

// A keyword or search word that is enabled but not found leaves the whole name unchanged, deletion
// included. The ignore-case flags let 'FELD' and 'MUSTER' match. Texts of options that are off
// have no effect.
TEST(QuickPreview, OptionsReachTheBuilder) {
    struct Case {
        const char* what;
        void (*set)(PreviewFields&);
        std::u32string expected;
    };
    const Case cases[] = {
        {"delete only", [](PreviewFields&) {}, U"MUSTER-.de"},
        {"delete and insert",
         [](PreviewFields& f) {
             f.InsertEnabled = true;
             f.InsertText = U"Name";
         },
         U"MUSTER-Name.de"},
        {"insert without delete keeps the selection",
         [](PreviewFields& f) {
             // With delete off the insert still goes where the deletion would start, 14 - 3 - 4 =
             // 7, just before 'Feld'.
             f.DeleteEnabled = false;
             f.InsertEnabled = true;
             f.InsertText = U"X";
         },
         U"MUSTER-XFeld.de"},
        {"counted from the left",
         [](PreviewFields& f) {
             f.SkipCount = U"7";
             f.SkipFromLeft = true;
         },
         U"MUSTER-.de"},
        {"keyword ignoring case",
         [](PreviewFields& f) {
             f.KeywordEnabled = true;
             f.Keyword = U"FELD";
             f.KeywordIgnoreCase = true;
         },
         U"MUSTER-.de"},
        {"keyword with case fails",
         [](PreviewFields& f) {
             f.KeywordEnabled = true;
             f.Keyword = U"FELD";
         },
         U"MUSTER-Feld.de"},
        {"prefix and replaced search word",
         [](PreviewFields& f) {
             f.DeleteEnabled = false;
             f.PrefixEnabled = true;
             f.PrefixText = U"x_";
             f.SearchEnabled = true;
             f.SearchWord = U"MUSTER";
             f.ReplaceEnabled = true;
             f.Replacement = U"Probe";
         },
         U"x_Probe-Feld.de"},
        {"search word missing",
         [](PreviewFields& f) {
             f.SearchEnabled = true;
             f.SearchWord = U"muster";
         },
         U"MUSTER-Feld.de"},
        {"search word ignoring case",
         [](PreviewFields& f) {
             f.SearchEnabled = true;
             f.SearchWord = U"MUSTER";
             f.SearchIgnoreCase = true;
             f.Name = U"muster-Feld.de";
         },
         U"muster-.de"},
        {"a disabled option's text is ignored",
         [](PreviewFields& f) {
             f.InsertText = U"Name";
             f.Keyword = U"zzz";
             f.SearchWord = U"zzz";
         },
         U"MUSTER-.de"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewFields f = SampleFields();
        c.set(f);
        EXPECT_EQ(EncodeName(Preview(f)), EncodeName(c.expected));
    }
}

// With numbering on, the delete count is derived rather than read. The 17 characters minus the
// skip count 4 give 13, so everything before '.jpg' is replaced by the prefix text and the block
// '007' (pattern '00', start number 7). The prefix text is used even though the prefix option is
// off.
TEST(QuickPreview, NumbersWithTheStartNumberItself) {
    PreviewFields f = SampleFields();
    f.Name = U"Urlaub in Rom.jpg";
    f.NumberingEnabled = true;
    f.DeleteEnabled = false;
    f.SkipCount = U"4";
    f.DeleteCount = U"0";
    f.PrefixText = U"Rom_";
    f.StartNumber = U"7";
    f.KeywordEnabled = true; // numbering drops the keyword
    f.Keyword = U"nowhere";
    PreviewPlan plan = PlanQuickPreview(f);
    EXPECT_TRUE(plan.StartNumberWasEntered);
    EXPECT_FALSE(plan.TooFewFillCharacters);
    EXPECT_EQ(plan.Inputs.DeleteCount, 13);
    EXPECT_EQ(EncodeName(BuildNewName(plan.Inputs, f.Name)), "Rom_007.jpg");

    // An empty start number counts as not entered, and the block is built from 0.
    f.StartNumber.clear();
    plan = PlanQuickPreview(f);
    EXPECT_FALSE(plan.StartNumberWasEntered);
    EXPECT_EQ(EncodeName(BuildNewName(plan.Inputs, f.Name)), "Rom_000.jpg");

    f.SkipCount = U"40"; // longer than the name: the whole name follows the block
    EXPECT_EQ(EncodeName(Preview(f)), "Rom_000Urlaub in Rom.jpg");
    // 17 minus the lowest int32 lies outside the int32 range, and planning must still not throw.
    f.SkipCount = U"-2147483648";
    EXPECT_NO_THROW(PlanQuickPreview(f));
}

// The capacity check alone and in the quick preview, which asks it only while numbering.
TEST(QuickPreview, CapacityCheckAgainstTheDigitsOfTheFileCount) {
    // A block holds pattern length + 1 characters, and there are too few when the file count has
    // more digits than that. '0' holds 2, so 99 fits and 100 does not. 'ÄÄ' holds 3 code points,
    // which is too few for 1000.
    const struct {
        std::u32string pattern;
        std::u32string fileCount;
        bool tooFew;
    } cases[] = {
        {U"0", U"0", false},      {U"0", U"100", true},   {U"00", U"100", false},
        {U"0", U"10", false},     {U"0", U"99", false},   {U"", U"9", false},
        {U"", U"10", true},       {U"", U"0", false},     {U"XX", U"1000", true},
        {U"XXX", U"1000", false}, {U"ÄÄ", U"1000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EncodeName(U"'" + c.pattern + U"' for " + c.fileCount));
        EXPECT_EQ(TooFewFillCharacters(c.pattern, c.fileCount), c.tooFew);
        PreviewFields f = SampleFields();
        f.NumberingEnabled = true;
        f.FillPattern = c.pattern;
        f.FileCountText = c.fileCount;
        EXPECT_EQ(PlanQuickPreview(f).TooFewFillCharacters, c.tooFew);
        // Without numbering the preview never reports the check, whatever the pattern.
        f.NumberingEnabled = false;
        EXPECT_FALSE(PlanQuickPreview(f).TooFewFillCharacters);
    }
}

// A field that is read but is no valid int32 throws ConvertError quoting its text. The delete
// count is read before the skip count, so with both bad only the first is named. The start number
// is read only with numbering on, so 'x' passes without it.
TEST(QuickPreview, BadNumbersFailWithTheFieldText) {
    const struct {
        const char* what;
        void (*set)(PreviewFields&);
        const char* message; // empty: no failure
    } cases[] = {
        {"delete count", [](PreviewFields& f) { f.DeleteCount = U"1a2"; },
         "'1a2' ist kein gültiger Integerwert"},
        {"skip count", [](PreviewFields& f) { f.SkipCount = U"3x3"; },
         "'3x3' ist kein gültiger Integerwert"},
        {"delete count first",
         [](PreviewFields& f) {
             f.DeleteCount = U"a1";
             f.SkipCount = U"b1";
         },
         "'a1' ist kein gültiger Integerwert"},
        {"start number with numbering",
         [](PreviewFields& f) {
             f.NumberingEnabled = true;
             f.StartNumber = U"99999999999";
         },
         "'99999999999' ist kein gültiger Integerwert"},
        {"start number without numbering", [](PreviewFields& f) { f.StartNumber = U"x"; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewFields f = SampleFields();
        c.set(f);
        // An empty message marks a case that must not throw.
        if (*c.message == '\0') {
            EXPECT_NO_THROW(PlanQuickPreview(f));
            continue;
        }
        try {
            PlanQuickPreview(f);
            ADD_FAILURE() << "no failure";
        } catch (const ConvertError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
