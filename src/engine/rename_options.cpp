// Reading the numeric fields of a run and deriving the builder's inputs for one file.
#include "engine/rename_options.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/numbering.h"
#include "platform/name_codec.h"

namespace {

// The error text quotes the field's text between these two parts, encoded back to bytes by
// EncodeName, so an input of "1x" appears inside single quotes before the rest of the sentence.
constexpr std::string_view kNotAnIntegerBefore = "'";
constexpr std::string_view kNotAnIntegerAfter = "' ist kein gültiger Integerwert";

std::string NotAnIntegerText(std::u32string_view text) {
    std::string message(kNotAnIntegerBefore);
    message += EncodeName(text);
    message += kNotAnIntegerAfter;
    return message;
}

// Clamps a 64-bit value into the 32-bit range instead of letting the narrowing cast wrap: for
// example, 5 - (-2147483648) = 2147483653 comes back as 2147483647, and anything below the lowest
// value comes back as the lowest.
std::int32_t Saturate(std::int64_t value) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    if (value < lowest) {
        return static_cast<std::int32_t>(lowest);
    }
    if (value > highest) {
        return static_cast<std::int32_t>(highest);
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

ConvertError::ConvertError(std::u32string_view text) : Failure(NotAnIntegerText(text)) {}

// Accepts one optional sign followed by one or more ASCII decimal digits and nothing else: blanks,
// an empty text or a bare sign all throw.
std::int32_t StrToInt(std::u32string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == U'-' || text[i] == U'+')) {
        negative = text[i] == U'-';
        ++i;
    }
    if (i == text.size()) {
        throw ConvertError(text);
    }
    // Accumulate as a negative magnitude so that the lowest value fits as well.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c < U'0' || c > U'9') {
            throw ConvertError(text);
        }
        magnitude = magnitude * 10 + static_cast<std::int64_t>(c - U'0');
        // The magnitude is checked against 2147483648 after every digit, so the next
        // multiplication stays far inside 64 bits; leading zeros add nothing, so "0007" reads as
        // 7.
        if (magnitude > limit) {
            throw ConvertError(text);
        }
    }
    // 2147483648 fits only with a minus sign: "-2147483648" returns the lowest 32-bit value, while
    // "2147483648" and "+2147483648" throw.
    if (!negative && magnitude == limit) {
        throw ConvertError(text);
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// The steps run in a fixed order, and later ones overwrite earlier fields: each of insert, keyword
// and delete parses both count texts again, so a bad count throws as soon as any of them is on,
// and numbering replaces the skip count and prefix and drops the keyword.
BuilderInputs CommonBuilderInputs(const TRenameOptions& options) {
    BuilderInputs in;
    in.SkipFromLeft = options.SkipFromLeft;
    if (options.ReplaceEnabled) {
        in.Replacement = options.Replacement;
        in.Flags |= bfReplace;
    }
    if (options.PrefixEnabled) {
        in.Prefix = options.PrefixText;
    }
    if (options.InsertEnabled) {
        in.InsertText = options.InsertText;
        in.DeleteCount = StrToInt(options.DeleteCount);
        in.SkipCount = StrToInt(options.SkipCount);
    }
    if (options.KeywordEnabled) {
        in.Keyword = options.Keyword;
        in.DeleteCount = StrToInt(options.DeleteCount);
        in.SkipCount = StrToInt(options.SkipCount);
    }
    // Both ignore-case flags are set from their boxes whether or not the keyword or search step is
    // on.
    if (options.KeywordIgnoreCase) {
        in.Flags |= bfKeywordIgnoreCase;
    }
    if (options.SearchIgnoreCase) {
        in.Flags |= bfSearchIgnoreCase;
    }
    if (options.SearchEnabled) {
        in.SearchWord = options.SearchWord;
    }
    if (options.DeleteEnabled) {
        in.Flags |= bfDelete;
        in.DeleteCount = StrToInt(options.DeleteCount);
        in.SkipCount = StrToInt(options.SkipCount);
    }
    if (options.NumberingEnabled) {
        in.Flags |= bfDelete;
        in.SkipCount = StrToInt(options.SkipCount);
        in.Prefix = options.PrefixText;
        in.Keyword.clear();
    }
    return in;
}

void FileBuilderInputs(const TRenameOptions& options, std::u32string_view oldName,
                       std::int32_t runningNumber, BuilderInputs& perFile) {
    if (!options.NumberingEnabled) {
        return;
    }
    // Everything but the kept tail (or head) goes; an absurd skip count must not wrap.
    perFile.DeleteCount =
        Saturate(static_cast<std::int64_t>(oldName.size()) - std::int64_t{perFile.SkipCount});
    // The resize cuts Prefix back to the plain prefix text, dropping the number block appended for
    // the previous file, before the new block goes on; this relies on perFile starting from
    // common, where numbering set Prefix to that text.
    perFile.Prefix.resize(options.PrefixText.size());
    AppendNumberBlock(perFile.Prefix, options.FillPattern, runningNumber);
}

BuilderInputs DeriveBuilderInputs(const TRenameOptions& options, std::u32string_view oldName,
                                  std::int32_t runningNumber) {
    BuilderInputs in = CommonBuilderInputs(options);
    FileBuilderInputs(options, oldName, runningNumber, in);
    return in;
}
