// Number blocks, the capacity check and the rules of the two numbering fields.
#include "engine/numbering.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

std::u32string MakeNumberBlock(std::u32string_view FillPattern, std::int32_t number) {
    std::u32string block;
    AppendNumberBlock(block, FillPattern, number);
    return block;
}

// The block is the pattern followed by the decimal number, cut to its last (pattern length + 1)
// characters. With pattern "00" (width 3): 7 gives "00"+"7" = "007", 42 gives "0"+"42" = "042",
// and 1234 keeps only "234".
void AppendNumberBlock(std::u32string& out, std::u32string_view FillPattern, std::int32_t number) {
    // The pattern followed by the decimal digits, of which the last (pattern length + 1)
    // characters are kept.
    char digits[std::numeric_limits<std::int32_t>::digits10 + 3];
    // The buffer holds a sign and the ten digits of any int32, and to_chars always writes at least
    // one digit.
    const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
    const std::string_view decimal(digits, static_cast<std::size_t>(written.ptr - digits));
    const std::size_t width = FillPattern.size() + 1;
    if (decimal.size() < width) {
        // decimal.size() is at least 1 here, so the subtraction cannot wrap. The pattern loses one
        // character from its front for each digit after the first.
        out.append(FillPattern.substr(decimal.size() - 1));
    }
    const std::size_t from = decimal.size() > width ? decimal.size() - width : 0;
    for (const char c : decimal.substr(from)) {
        out.push_back(static_cast<char32_t>(c));
    }
}

bool TooFewFillCharacters(std::u32string_view FillPattern, std::u32string_view fileCountText) {
    // The sizes are compared as signed values, so an empty count text gives -1 and never reports
    // too few. Example: a count of "1000" (4 digits) needs a pattern of at least 3 characters.
    return static_cast<std::int64_t>(FillPattern.size()) <
           static_cast<std::int64_t>(fileCountText.size()) - 1;
}

std::optional<std::u32string> FillPatternAfterChange(std::u32string_view patternText) {
    // A pattern of exactly kMaxFillPatternLength characters stays as it is.
    if (patternText.size() > kMaxFillPatternLength) {
        return std::u32string(kOverlongFillPatternReplacement);
    }
    return std::nullopt;
}

StartNumberKeyOutcome StartNumberKeyPress(char32_t key, std::u32string_view textBefore,
                                          std::u32string_view FillPattern) {
    StartNumberKeyOutcome outcome;
    // Backspace is always entered, and the error window is left untouched.
    if (key == kBackspaceKey) {
        outcome.Enter = true;
        return outcome;
    }
    // Any other key clears the errors, but only the digits 0-9 are entered.
    outcome.Enter = key >= U'0' && key <= U'9';
    outcome.ClearErrors = true;
    // Signed sizes again: with pattern "00" the warnings come once the field already holds one
    // character, and with an empty pattern they come on every key.
    outcome.AddWarnings = static_cast<std::int64_t>(textBefore.size()) >
                          static_cast<std::int64_t>(FillPattern.size()) - 2;
    return outcome;
}

std::int32_t NextRunningNumber(std::int32_t runningNumber, std::u32string_view oldName,
                               std::u32string_view newName) {
    // The number stays the same for a file whose name is unchanged, and at the int32 maximum.
    if (oldName == newName || runningNumber == std::numeric_limits<std::int32_t>::max()) {
        return runningNumber;
    }
    return runningNumber + 1;
}
