// The interlocks between the options and their fields, in one place: each field's shade
// depends on its own option and, for the fields numbering uses, on numbering.
#include "engine/option_interlocks.h"

namespace {

OptionFieldLook Switched(bool on) {
    return {
        .Enabled = on, .Shade = on ? FieldShade::LightGreen : FieldShade::Silver, .Cleared = !on};
}

bool IsWholeNumber(std::u32string_view text) {
    try {
        StrToInt(text);
        return true;
    } catch (const ConvertError&) {
        return false;
    }
}

} // namespace

OptionInterlocks OptionInterlocksFor(const TRenameOptions& checked) {
    OptionInterlocks interlocks;
    TRenameOptions& o = interlocks.Options;
    o = checked;
    if (o.NumberingEnabled) {
        o.DeleteEnabled = false;
        o.ReplaceEnabled = false;
        o.InsertEnabled = false;
        o.KeywordEnabled = false;
    }
    if (!o.SearchEnabled) {
        o.ReplaceEnabled = false;
    }

    interlocks.InsertText = Switched(o.InsertEnabled);
    interlocks.Keyword = Switched(o.KeywordEnabled);
    interlocks.PrefixText = Switched(o.PrefixEnabled);
    interlocks.SearchWord = Switched(o.SearchEnabled);
    interlocks.Replacement = Switched(o.ReplaceEnabled);
    interlocks.FillPattern = Switched(o.NumberingEnabled);
    interlocks.FillPattern.Cleared = false;
    interlocks.StartNumberShade = interlocks.FillPattern.Shade;

    interlocks.SetUpNumbering = o.NumberingEnabled;
    interlocks.NumberingSetUpFails = o.NumberingEnabled && !IsWholeNumber(o.SkipCount);
    if (o.NumberingEnabled) {
        // Numbering stands the prefix and the search word by, and takes the replacement's
        // shade away.
        if (!o.PrefixEnabled || interlocks.NumberingSetUpFails) {
            interlocks.PrefixText.Shade = FieldShade::Green;
        }
        if (!o.SearchEnabled || interlocks.NumberingSetUpFails) {
            interlocks.SearchWord.Shade = FieldShade::Green;
        }
    } else if (o.SearchEnabled && !o.ReplaceEnabled) {
        // A search word stands the replacement by.
        interlocks.Replacement.Shade = FieldShade::Green;
    }
    interlocks.WarnReplaceWithInsertOrDelete =
        o.ReplaceEnabled && (o.InsertEnabled || o.DeleteEnabled);
    return interlocks;
}
