// The option fields' looks, in one place: each field's shade depends on its own option and,
// for the fields numbering uses, on numbering.
#include "engine/option_field_looks.h"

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

OptionFieldLooks LookOfOptionFields(const TRenameOptions& checked) {
    OptionFieldLooks looks;
    TRenameOptions& o = looks.Options;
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

    looks.InsertText = Switched(o.InsertEnabled);
    looks.Keyword = Switched(o.KeywordEnabled);
    looks.PrefixText = Switched(o.PrefixEnabled);
    looks.SearchWord = Switched(o.SearchEnabled);
    looks.Replacement = Switched(o.ReplaceEnabled);
    looks.FillPattern = Switched(o.NumberingEnabled);
    looks.FillPattern.Cleared = false;
    looks.StartNumberShade = looks.FillPattern.Shade;

    looks.SetUpNumbering = o.NumberingEnabled;
    looks.NumberingSetUpFails = o.NumberingEnabled && !IsWholeNumber(o.SkipCount);
    if (o.NumberingEnabled) {
        // Numbering stands the prefix and the search word by, and takes the replacement's
        // shade away.
        if (!o.PrefixEnabled || looks.NumberingSetUpFails) {
            looks.PrefixText.Shade = FieldShade::Green;
        }
        if (!o.SearchEnabled || looks.NumberingSetUpFails) {
            looks.SearchWord.Shade = FieldShade::Green;
        }
    } else if (o.SearchEnabled && !o.ReplaceEnabled) {
        // A search word stands the replacement by.
        looks.Replacement.Shade = FieldShade::Green;
    }
    looks.WarnReplaceWithInsertOrDelete = o.ReplaceEnabled && (o.InsertEnabled || o.DeleteEnabled);
    return looks;
}
