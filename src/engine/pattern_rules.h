// Rules of the pattern field and its companions that need no widget: turning a selection
// of the sample name into the delete and skip counts, the digit filter of the two count
// fields, and the inputs of the one-line preview.
#pragma once

#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/rename_options.h"

// --- Characters and Qt's UTF-16 positions ---------------------------------------------
// An entry field counts UTF-16 units; the program counts characters (code points). A
// surrogate pair is one character, and so is every unit that is not part of a pair (the
// stand-ins for undecodable bytes travel as lone surrogates).

// Number of characters that start before the UTF-16 position `utf16Index` (clamped).
std::size_t CharactersBefore(QStringView text, qsizetype utf16Index);

// UTF-16 position of the gap before character number `characters` (clamped to the end).
qsizetype Utf16PositionOf(QStringView text, std::size_t characters);

// --- Position update --------------------------------------------------------------------

struct PatternCounts {
    std::int64_t DeleteCount = 0; // the number of selected characters
    std::int64_t SkipCount = 0;   // characters before (from the left) or after the selection
};

// `length`, `selectionStart` and `selectionLength` in characters; a bare insertion point
// has length 0. Out-of-range values are clamped to the text.
PatternCounts CountsFromSelection(std::size_t length, std::size_t selectionStart,
                                  std::size_t selectionLength, bool skipFromLeft);

// --- Digit filter of the count fields --------------------------------------------------

struct DigitFilterStep {
    enum class Action {
        Keep,       // the last character is a digit: nothing to do
        WriteZero,  // the field is empty: write "0", caret after it
        RemoveLast, // remove the last character, write the rest back
    };
    Action What = Action::Keep;
    std::u32string NewText; // the text to write (WriteZero, RemoveLast)
    std::size_t Caret = 0;  // caret in characters, set after the write has run its course
};

// One step of the filter on the field's present text. Writing the new text raises the
// change once more, so a run of trailing non-digits goes one character at a time.
DigitFilterStep NextDigitFilterStep(std::u32string_view text);

// --- Quick preview ------------------------------------------------------------------------

// The window's fields as the preview reads them: the options a run reads, plus the sample
// name and the file count. Numeric fields keep their text; they are converted here, in the
// window's order, so a bad text fails before any side effect.
struct PreviewFields : TRenameOptions {
    std::u32string Name;          // Edit1
    std::u32string FileCountText; // Label5
};

struct PreviewPlan {
    BuilderInputs Inputs;
    // Numbering only: the start number field held text (the key-release preview then
    // writes "1" into it), and the fill pattern is too short for the file count.
    bool StartNumberWasEntered = false;
    bool TooFewFillCharacters = false;
};

// The builder inputs of the preview. Throws ConvertError for a count field or (numbering
// on) a start number that is no whole number. The preview always takes both counts from
// their fields and numbers with the start number itself (0 for an empty field).
PreviewPlan PlanQuickPreview(const PreviewFields& fields);
