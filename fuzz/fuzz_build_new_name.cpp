// Fuzz target: BuildNewName against the builder's rules written out a second time, step by
// step and as plainly as possible: keyword condition at the keyword position, search
// condition from the right, replacement of the rightmost match, delete and insert at the
// operation point, prefix last. Counts are arbitrary 32-bit values, texts short code-point
// strings that often share letters (and case) with the name.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

#include "engine/build_new_name.h"
#include "platform/name_codec.h"

namespace {

std::u32string Upper(const std::u32string& text) {
    return UpperSimple(text);
}

// The builder's rules, in order; positions in 64 bits so no count can wrap.
std::u32string Reference(const BuilderInputs& in, std::u32string name) {
    const std::int64_t skip = in.SkipCount;
    const std::int64_t del = in.DeleteCount;
    const std::int64_t length = static_cast<std::int64_t>(name.size());

    // 1 and 2: the keyword piece starts after P0 characters.
    if (!in.Keyword.empty()) {
        const std::int64_t p0 = in.SkipFromLeft ? skip : length - skip - del;
        std::int64_t start = p0; // 0-based index of character P0 + 1
        std::int64_t count = static_cast<std::int64_t>(in.Keyword.size());
        std::u32string piece;
        if (start < 0) {
            start = 0; // starts at character 1 and keeps the full length
        }
        if (start < length) {
            piece = name.substr(static_cast<std::size_t>(start),
                                static_cast<std::size_t>(std::min(count, length - start)));
        }
        if (in.Flags & bfKeywordIgnoreCase) {
            piece = Upper(piece);
        }
        if (piece != in.Keyword) {
            return name;
        }
    }

    // 3: the rightmost match of the search word.
    if (!in.SearchWord.empty()) {
        const std::size_t s = in.SearchWord.size();
        if (s > name.size()) {
            return name;
        }
        std::size_t match = std::u32string::npos;
        for (std::size_t pos = name.size() - s + 1; pos >= 1; --pos) {
            std::u32string piece = name.substr(pos - 1, s);
            if (in.Flags & bfSearchIgnoreCase) {
                piece = Upper(piece);
            }
            if (piece == in.SearchWord) {
                match = pos - 1;
                break;
            }
        }
        if (match == std::u32string::npos) {
            return name;
        }
        if (in.Flags & bfReplace) {
            name = name.substr(0, match) + in.Replacement + name.substr(match + s);
        }
    }

    // 4: the operation point, after the replacement.
    const std::int64_t now = static_cast<std::int64_t>(name.size());
    const std::int64_t p = in.SkipFromLeft ? skip : now - skip - del;

    // 5: delete.
    if ((in.Flags & bfDelete) && p + 1 >= 1 && p + 1 <= now && del > 0) {
        const std::int64_t removed = std::min(del, now - p);
        name.erase(static_cast<std::size_t>(p), static_cast<std::size_t>(removed));
    }

    // 6: insert.
    if (!in.InsertText.empty()) {
        const std::int64_t at =
            std::clamp<std::int64_t>(p, 0, static_cast<std::int64_t>(name.size()));
        name.insert(static_cast<std::size_t>(at), in.InsertText);
    }

    // 7: prefix.
    return in.Prefix + name;
}

// A short text over a small alphabet (with case pairs, an umlaut, a stand-in for a raw
// byte and a character outside the BMP), or any code points.
std::u32string Text(FuzzedDataProvider& data, std::size_t maxLength) {
    static const char32_t kAlphabet[] = {
        U'a',          U'A', U'b', U'B', U'.', U'\u00E4', U'\u00C4', U'\u00DF', char32_t{0xDCB0},
        U'\U0001F600', U'_', U'0'};
    std::u32string text;
    const std::size_t length = data.ConsumeIntegralInRange<std::size_t>(0, maxLength);
    const bool anyCodePoint = data.ConsumeBool();
    for (std::size_t i = 0; i < length && data.remaining_bytes() > 0; ++i) {
        text.push_back(anyCodePoint ? data.ConsumeIntegralInRange<char32_t>(0, 0x10FFFF)
                                    : data.PickValueInArray(kAlphabet));
    }
    return text;
}

std::int32_t Count(FuzzedDataProvider& data) {
    // Mostly small counts, sometimes any 32-bit value.
    return data.ConsumeBool() ? data.ConsumeIntegralInRange<std::int32_t>(-3, 12)
                              : data.ConsumeIntegral<std::int32_t>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    BuilderInputs in;
    in.Flags = data.ConsumeIntegral<std::uint8_t>() &
               (bfKeywordIgnoreCase | bfSearchIgnoreCase | bfDelete | bfReplace);
    in.SkipCount = Count(data);
    in.DeleteCount = Count(data);
    in.SkipFromLeft = data.ConsumeBool();
    in.Keyword = Text(data, 4);
    in.SearchWord = Text(data, 4);
    in.Replacement = Text(data, 4);
    in.InsertText = Text(data, 4);
    in.Prefix = Text(data, 3);
    // The window hands in the compared words upper-cased when case is ignored.
    if (in.Flags & bfKeywordIgnoreCase) {
        in.Keyword = Upper(in.Keyword);
    }
    if (in.Flags & bfSearchIgnoreCase) {
        in.SearchWord = Upper(in.SearchWord);
    }
    const std::u32string name = Text(data, 24);

    if (BuildNewName(in, name) != Reference(in, name)) {
        std::abort();
    }
    return 0;
}
