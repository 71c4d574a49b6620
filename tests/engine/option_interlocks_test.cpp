// The interlocks for the checked options: what numbering and a missing search word switch
// off, each field's shade, input and text, the numbering set-up that fails part-way, and the
// warning about replacing together with insert or delete.
#include "engine/option_interlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace {

// Options as letters: D delete, I insert, P prefix, K keyword, S search word, R replace,
// N numbering.
TRenameOptions Checked(std::string_view letters, std::u32string skipCount) {
    TRenameOptions o;
    auto has = [letters](char letter) { return letters.find(letter) != std::string_view::npos; };
    o.DeleteEnabled = has('D');
    o.InsertEnabled = has('I');
    o.PrefixEnabled = has('P');
    o.KeywordEnabled = has('K');
    o.SearchEnabled = has('S');
    o.ReplaceEnabled = has('R');
    o.NumberingEnabled = has('N');
    o.SkipCount = std::move(skipCount);
    return o;
}

std::string Letters(const TRenameOptions& o) {
    std::string letters;
    for (const auto& [on, letter] :
         {std::pair{o.DeleteEnabled, 'D'}, std::pair{o.InsertEnabled, 'I'},
          std::pair{o.PrefixEnabled, 'P'}, std::pair{o.KeywordEnabled, 'K'},
          std::pair{o.SearchEnabled, 'S'}, std::pair{o.ReplaceEnabled, 'R'},
          std::pair{o.NumberingEnabled, 'N'}}) {
        if (on) {
            letters.push_back(letter);
        }
    }
    return letters;
}

// "on" takes input on light green and keeps its text, "off" takes none on silver and loses
// its text; a shade or a text other than that is named after a slash.
std::string Describe(bool enabled, FieldShade shade) {
    std::string text = enabled ? "on" : "off";
    if (shade == FieldShade::Green) {
        text += "/green";
    } else if (shade != (enabled ? FieldShade::LightGreen : FieldShade::Silver)) {
        text += shade == FieldShade::Silver ? "/silver" : "/lightgreen";
    }
    return text;
}

std::string Describe(const OptionFieldLook& look, bool keepsText = false) {
    std::string text = Describe(look.Enabled, look.Shade);
    if (look.Cleared == (look.Enabled || keepsText)) {
        text += look.Cleared ? "/cleared" : "/kept";
    }
    return text;
}

// The fields in the order of a row's interlocks.
constexpr const char* kFieldNames[] = {"insert",      "prefix",      "keyword",
                                       "search word", "replacement", "numbering"};

struct Row {
    const char* what;
    const char* checked;
    std::u32string skip;
    const char* stays;
    // Insert, prefix, keyword, search word, replacement, and the numbering's fill pattern,
    // which keeps its text (the start number takes its shade).
    std::array<const char*, 6> looks;
    bool fails;
    bool warns;
};

TEST(OptionInterlocks, EachOptionItsFieldAndWhatNumberingChanges) {
    const Row rows[] = {
        {"nothing checked", "", U"0", "", {"off", "off", "off", "off", "off", "off"}, false, false},
        {"each option switches its own field",
         "DIPKS",
         U"0",
         "DIPKS",
         {"on", "on", "on", "on", "off/green", "off"},
         false,
         false},
        {"nothing to replace without a search word",
         "DR",
         U"0",
         "D",
         {"off", "off", "off", "off", "off", "off"},
         false,
         false},
        {"replacing with delete warns",
         "DSR",
         U"0",
         "DSR",
         {"off", "off", "off", "on", "on", "off"},
         false,
         true},
        {"replacing with insert warns",
         "ISR",
         U"0",
         "ISR",
         {"on", "off", "off", "on", "on", "off"},
         false,
         true},
        {"replacing alone does not warn",
         "SR",
         U"0",
         "SR",
         {"off", "off", "off", "on", "on", "off"},
         false,
         false},
        {"numbering switches four off and stands two by",
         "DIKSRN",
         U"2",
         "SN",
         {"off", "off/green", "off", "on", "off", "on"},
         false,
         false},
        {"numbering with a prefix",
         "PN",
         U"7",
         "PN",
         {"off", "on", "off", "off/green", "off", "on"},
         false,
         false},
        {"a skip count that is no number stops the set-up",
         "PSN",
         U"1a2",
         "PSN",
         {"off", "on/green", "off", "on/green", "off", "on"},
         true,
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const OptionInterlocks interlocks = OptionInterlocksFor(Checked(r.checked, r.skip));
        EXPECT_EQ(Letters(interlocks.Options), r.stays);
        const std::array<std::string, 6> described = {
            Describe(interlocks.InsertText),  Describe(interlocks.PrefixText),
            Describe(interlocks.Keyword),     Describe(interlocks.SearchWord),
            Describe(interlocks.Replacement), Describe(interlocks.FillPattern, true)};
        for (std::size_t i = 0; i < described.size(); ++i) {
            EXPECT_EQ(described[i], r.looks[i]) << kFieldNames[i];
        }
        EXPECT_EQ(interlocks.StartNumberShade, interlocks.FillPattern.Shade);
        EXPECT_EQ(interlocks.SetUpNumbering, interlocks.Options.NumberingEnabled);
        EXPECT_EQ(interlocks.NumberingSetUpFails, r.fails);
        EXPECT_EQ(interlocks.WarnReplaceWithInsertOrDelete, r.warns);
    }
}

} // namespace
