// The name builder: conditions first, then replacement, deletion, insertion and prefix.
#include "engine/build_new_name.h"

#include <algorithm>
#include <cstdint>

#include "platform/name_codec.h"

namespace {

// Compares `piece` with `word`, upper-casing the piece first when asked to.
bool PieceEquals(std::u32string_view piece, std::u32string_view word, bool ignoreCase) {
    // Also fails when KeywordPiece was clipped at the end of the name and so came back shorter
    // than the word.
    if (piece.size() != word.size()) {
        return false;
    }
    if (!ignoreCase) {
        return piece == word;
    }
    for (std::size_t k = 0; k < piece.size(); ++k) {
        // Only the piece is upper-cased; word is compared as given, so the caller passes it in the
        // form UpperSimple yields.
        if (UpperSimple(piece[k]) != word[k]) {
            return false;
        }
    }
    return true;
}

// The piece of `name` that starts at character `start` (counted from 1) with at most
// `length` characters: clipped to the start of the name, empty past its end.
std::u32string_view KeywordPiece(std::u32string_view name, std::int64_t start, std::size_t length) {
    // Example: for "abcdef", start 5 and length 3 give substr(4, 3) = "ef", clipped at the end; a
    // start of 0 or below becomes 1.
    const auto size = static_cast<std::int64_t>(name.size());
    if (start < 1) {
        start = 1;
    }
    if (start > size) {
        return {};
    }
    return name.substr(static_cast<std::size_t>(start - 1), length);
}

// The operation point: the number of characters before it.
std::int64_t OperationPoint(std::size_t nameLength, std::int32_t SkipCount,
                            std::int32_t DeleteCount, bool SkipFromLeft) {
    // From the right, the point leaves SkipCount characters after the deleted span: "photo1234" (9
    // characters), skip 4, delete 2 gives 3, so "to" is deleted and "1234" stays. The result can
    // be negative when skip plus delete exceed the length.
    if (SkipFromLeft) {
        return SkipCount;
    }
    return static_cast<std::int64_t>(nameLength) - std::int64_t{SkipCount} -
           std::int64_t{DeleteCount};
}

} // namespace

void BuildNewName(std::u32string_view Replacement, std::u32string_view SearchWord,
                  std::u32string_view prefix, std::u32string_view Keyword,
                  std::u32string_view InsertText, std::u32string& name, TBuildFlags flags,
                  std::int32_t SkipCount, std::int32_t DeleteCount, bool SkipFromLeft) {
    if (!Keyword.empty()) {
        const std::int64_t before =
            OperationPoint(name.size(), SkipCount, DeleteCount, SkipFromLeft);
        // The keyword must stand right after the point: the point counts characters before it, so
        // the piece starts at position point + 1, counted from 1.
        const auto piece = KeywordPiece(name, before + 1, Keyword.size());
        if (!PieceEquals(piece, Keyword, (flags & bfKeywordIgnoreCase) != 0)) {
            return;
        }
    }

    // Both conditions are decided on the old name; only then does anything change.
    std::size_t matchAt = std::u32string::npos;
    if (!SearchWord.empty()) {
        const std::size_t length = SearchWord.size();
        // Besides failing the condition, this keeps name.size() - length + 1 below from wrapping
        // around.
        if (length > name.size()) {
            return;
        }
        const bool ignoreCase = (flags & bfSearchIgnoreCase) != 0;
        const std::u32string_view whole(name);
        // Searches from the last possible start down to 0, so the rightmost match wins: in "abab"
        // with "ab" the loop tries 2 first and matches there.
        for (std::size_t at = name.size() - length + 1; at-- > 0;) {
            if (PieceEquals(whole.substr(at, length), SearchWord, ignoreCase)) {
                matchAt = at;
                break;
            }
        }
        if (matchAt == std::u32string::npos) {
            return;
        }
    }

    std::u32string& result = name;
    if (matchAt != std::u32string::npos && (flags & bfReplace) != 0) {
        result.replace(matchAt, SearchWord.size(), Replacement);
    }

    // Computed again on the result, because a replacement of another length moves the point.
    const std::int64_t point = OperationPoint(result.size(), SkipCount, DeleteCount, SkipFromLeft);
    const auto length = static_cast<std::int64_t>(result.size());
    // Deletes only when the point lies inside the name, and clips the count at the end: point 7
    // with delete 5 in a 9-character name removes 2.
    if ((flags & bfDelete) != 0 && point >= 0 && point < length && DeleteCount > 0) {
        const std::int64_t count = std::min<std::int64_t>(DeleteCount, length - point);
        result.erase(static_cast<std::size_t>(point), static_cast<std::size_t>(count));
    }

    if (!InsertText.empty()) {
        // Clamped into 0..size: a negative point inserts at the front, one past the end appends.
        // The point is the one from before the deletion, which removed characters after it.
        const std::int64_t at =
            std::clamp<std::int64_t>(point, 0, static_cast<std::int64_t>(result.size()));
        result.insert(static_cast<std::size_t>(at), InsertText);
    }

    if (!prefix.empty()) {
        // The prefix comes last, so it never shifts the point used above.
        result.insert(0, prefix);
    }
}

// Takes the name by value, lets the other overload change it in place, and returns it, unchanged
// when a condition failed.
std::u32string BuildNewName(const BuilderInputs& inputs, std::u32string name) {
    BuildNewName(inputs.Replacement, inputs.SearchWord, inputs.Prefix, inputs.Keyword,
                 inputs.InsertText, name, inputs.Flags, inputs.SkipCount, inputs.DeleteCount,
                 inputs.SkipFromLeft);
    return name;
}
