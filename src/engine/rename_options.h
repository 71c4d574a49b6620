// The settings of one TEST or Rename run, the builder's flag set, and the derivation of
// the builder's inputs for one file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/failure.h"

enum TBuildFlag : unsigned {
    bfKeywordIgnoreCase = 1,
    bfSearchIgnoreCase = 2,
    bfDelete = 8,
    bfReplace = 16,
};
using TBuildFlags = unsigned;

// Filled from the window's controls at the start of a run. Numeric fields keep the text of
// their field; they are converted where they are used, so a bad text fails there.
struct TRenameOptions {
    bool DeleteEnabled = true;          // CheckBox7
    std::u32string DeleteCount = U"0";  // Edit3
    std::u32string SkipCount = U"0";    // Edit2
    bool SkipFromLeft = false;          // CheckBox11
    bool InsertEnabled = false;         // CheckBox2
    std::u32string InsertText;          // Edit4
    bool PrefixEnabled = false;         // CheckBox3
    std::u32string PrefixText;          // Edit8
    bool KeywordEnabled = false;        // CheckBox1
    std::u32string Keyword;             // Edit6
    bool KeywordIgnoreCase = false;     // CheckBox4
    bool SearchEnabled = false;         // CheckBox5
    std::u32string SearchWord;          // Edit9
    bool SearchIgnoreCase = false;      // CheckBox6
    bool ReplaceEnabled = false;        // CheckBox8
    std::u32string Replacement;         // Edit10
    bool NumberingEnabled = false;      // CheckBox10
    std::u32string FillPattern = U"00"; // ComBoBox1
    std::u32string StartNumber = U"1";  // Edit11
    bool ProtocolEnabled = true;        // menu item RenameProtokoll1
    // A new name that another file of the run gives up first is no clash: the run renames
    // chains from their far end and breaks cycles over a temporary name (chain_plan.h).
    bool ChainsEnabled = false;
};

// What BuildNewName receives for one file.
struct BuilderInputs {
    std::u32string Replacement;
    std::u32string SearchWord;
    std::u32string Prefix;
    std::u32string Keyword;
    std::u32string InsertText;
    TBuildFlags Flags = 0;
    std::int32_t SkipCount = 0;
    std::int32_t DeleteCount = 0;
    bool SkipFromLeft = false;
};

// A field's text that is not a signed 32-bit decimal integer.
class ConvertError : public Failure {
  public:
    explicit ConvertError(std::u32string_view text);
};

// Converts a field's text as the window's numeric fields are read; throws ConvertError
// ("'%s' ist kein gültiger Integerwert").
std::int32_t StrToInt(std::u32string_view text);

// The builder inputs for one file, from a fresh start, in the fixed step order
// (replace, prefix, insert, keyword, the two ignore-case flags, search, delete, numbering).
BuilderInputs DeriveBuilderInputs(const TRenameOptions& options, std::u32string_view oldName,
                                  std::int32_t runningNumber);

// The same in two halves, for a run over many files: what the option texts give every file
// alike (read once; throws ConvertError as DeriveBuilderInputs does), and then, per file,
// what numbering takes from the old name's length and the running number. `perFile` must
// start as a copy of `common` and is updated in place, reusing its buffers.
BuilderInputs CommonBuilderInputs(const TRenameOptions& options);
void FileBuilderInputs(const TRenameOptions& options, std::u32string_view oldName,
                       std::int32_t runningNumber, BuilderInputs& perFile);
