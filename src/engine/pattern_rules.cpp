// Selection to counts, the digit filter and the preview's builder inputs.
#include "engine/pattern_rules.h"

#include <QChar>
#include <algorithm>
#include <limits>

#include "engine/numbering.h"

namespace {

// UTF-16 units taken by the character that starts at `i`.
qsizetype UnitsAt(QStringView text, qsizetype i) {
    // A lone high or low surrogate counts as a character of one unit.
    if (i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
        return 2;
    }
    return 1;
}

std::int32_t Saturate(std::int64_t value) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, lowest, highest));
}

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

} // namespace

// The index is clamped to the text first. An index that falls inside a surrogate pair still counts
// that pair.
std::size_t CharactersBefore(QStringView text, qsizetype utf16Index) {
    const qsizetype end = std::clamp<qsizetype>(utf16Index, 0, text.size());
    std::size_t characters = 0;
    for (qsizetype i = 0; i < end; i += UnitsAt(text, i)) {
        ++characters;
    }
    return characters;
}

qsizetype Utf16PositionOf(QStringView text, std::size_t characters) {
    qsizetype i = 0;
    // Stops at the end of the text, so a count past the last character gives text.size().
    for (std::size_t k = 0; k < characters && i < text.size(); ++k) {
        i += UnitsAt(text, i);
    }
    return i;
}

PatternCounts CountsFromSelection(std::size_t length, std::size_t selectionStart,
                                  std::size_t selectionLength, bool skipFromLeft) {
    // Start and length are clamped to the text. Example: length 10, start 2, 4 selected gives
    // delete 4, with a skip of 2 from the left or 10-2-4 = 4 from the right.
    const std::size_t start = std::min(selectionStart, length);
    const std::size_t selected = std::min(selectionLength, length - start);
    PatternCounts counts;
    counts.DeleteCount = static_cast<std::int64_t>(selected);
    counts.SkipCount = static_cast<std::int64_t>(skipFromLeft ? start : length - start - selected);
    return counts;
}

DigitFilterStep NextDigitFilterStep(std::u32string_view text) {
    DigitFilterStep step;
    // An emptied field gets "0", with the caret after it.
    if (text.empty()) {
        step.What = DigitFilterStep::Action::WriteZero;
        step.NewText = U"0";
        step.Caret = 1;
        return step;
    }
    // Only the last character is checked. When it is a digit, the default step comes back.
    if (IsDigit(text.back())) {
        return step;
    }
    // A non-digit last character is dropped, and the caret goes to the new end.
    step.What = DigitFilterStep::Action::RemoveLast;
    step.NewText = std::u32string(text.substr(0, text.size() - 1));
    step.Caret = text.size() - 1;
    return step;
}

PreviewPlan PlanQuickPreview(const PreviewFields& f) {
    PreviewPlan plan;
    BuilderInputs& in = plan.Inputs;
    in.DeleteCount = StrToInt(f.DeleteCount);
    in.SkipCount = StrToInt(f.SkipCount);
    in.SkipFromLeft = f.SkipFromLeft;
    if (f.PrefixEnabled) {
        in.Prefix = f.PrefixText;
    }
    if (f.InsertEnabled) {
        in.InsertText = f.InsertText;
    }
    if (f.KeywordEnabled) {
        in.Keyword = f.Keyword;
    }
    // The ignore-case flags are set even when their keyword or search word is off.
    if (f.KeywordIgnoreCase) {
        in.Flags |= bfKeywordIgnoreCase;
    }
    if (f.SearchEnabled) {
        in.SearchWord = f.SearchWord;
    }
    if (f.SearchIgnoreCase) {
        in.Flags |= bfSearchIgnoreCase;
    }
    if (f.DeleteEnabled) {
        in.Flags |= bfDelete;
    }
    if (f.ReplaceEnabled) {
        in.Replacement = f.Replacement;
        in.Flags |= bfReplace;
    }
    // Numbering overrides the counts read above. Everything after the skipped characters is
    // deleted, so a 12-character name with skip 4 gets a delete count of 8.
    if (f.NumberingEnabled) {
        in.Flags |= bfDelete;
        in.SkipCount = StrToInt(f.SkipCount);
        in.DeleteCount =
            Saturate(static_cast<std::int64_t>(f.Name.size()) - std::int64_t{in.SkipCount});
        // An empty start number counts as 0, and the plan records whether one was typed.
        const std::int32_t number = f.StartNumber.empty() ? 0 : StrToInt(f.StartNumber);
        plan.StartNumberWasEntered = !f.StartNumber.empty();
        // A pattern too short for the file count is only flagged, and the plan is still built.
        plan.TooFewFillCharacters = TooFewFillCharacters(f.FillPattern, f.FileCountText);
        // The number block follows the prefix text even when the prefix option is off, and any
        // keyword is dropped.
        in.Prefix = f.PrefixText + MakeNumberBlock(f.FillPattern, number);
        in.Keyword.clear();
    }
    return plan;
}
