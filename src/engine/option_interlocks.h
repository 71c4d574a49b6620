// The interlocks between the rename options and their entry fields: which options the others
// switch off, and for each option's entry field whether it takes input, its shade and whether
// its text goes. The window computes this once per click of an option box and applies it.
#pragma once

#include "engine/rename_options.h"

// The shades of an option field: off, on, and standing by (on once its option is checked).
enum class FieldShade { Silver, LightGreen, Green };

struct OptionFieldLook {
    bool Enabled = false;
    FieldShade Shade = FieldShade::Silver;
    bool Cleared = false; // its text goes, as its option is off
};

struct OptionInterlocks {
    // The options once those that exclude each other are off: numbering switches delete,
    // replace, insert and keyword off, and there is nothing to replace without a search word.
    TRenameOptions Options;
    OptionFieldLook InsertText;                       // Edit4
    OptionFieldLook PrefixText;                       // Edit8
    OptionFieldLook Keyword;                          // Edit6
    OptionFieldLook SearchWord;                       // Edit9
    OptionFieldLook Replacement;                      // Edit10
    OptionFieldLook FillPattern;                      // ComBoBox1; its text stays
    FieldShade StartNumberShade = FieldShade::Silver; // Edit11 always takes input
    // Numbering is on: the skip count is raised to keep the extension and the fill pattern is
    // set for the file count. With a skip count that is no whole number the set-up fails
    // part-way, and the fields keep the shades they had at that point.
    bool SetUpNumbering = false;
    bool NumberingSetUpFails = false;
    // Replacing the search word together with insert or delete is risky: the user is told.
    bool WarnReplaceWithInsertOrDelete = false;
};

// The interlocks for the options as the boxes hold them right after a click.
OptionInterlocks OptionInterlocksFor(const TRenameOptions& checked);
