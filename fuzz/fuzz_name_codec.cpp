// Fuzz target: any bytes survive the name codec unchanged, as text, through QString and
// through the display conversion; valid UTF-8 decodes to the code points a plain decoder
// of its own here finds, and the counted length is the decoded one; upper-casing never
// changes a text's length.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/name_codec.h"

namespace {

// Decodes bytes that are valid UTF-8 as a whole (shortest form, no surrogates, at most
// U+10FFFF); nothing for any other bytes.
std::optional<std::u32string> StrictUtf8(const std::string& bytes) {
    std::u32string text;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            c = lead;
        } else if (lead >= 0xC0 && lead < 0xE0) {
            extra = 1;
            c = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            extra = 2;
            c = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            extra = 3;
            c = lead & 0x07u;
            least = 0x10000;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - i - 1 < static_cast<std::size_t>(extra)) {
            return std::nullopt;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0u) != 0x80u) {
                return std::nullopt;
            }
            c = (c << 6) | (next & 0x3Fu);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        text.push_back(c);
        i += 1 + static_cast<std::size_t>(extra);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u32string text = DecodeName(bytes);
    if (const auto plain = StrictUtf8(bytes); plain && *plain != text) {
        std::abort();
    }
    if (EncodeName(text) != bytes || DecodedLength(bytes) != text.size()) {
        std::abort();
    }
    if (FromQString(ToQString(text)) != text) {
        std::abort();
    }
    if (QStringToBytes(BytesToQString(bytes)) != bytes) {
        std::abort();
    }
    if (UpperSimple(text).size() != text.size() || FoldAsciiUpper(text).size() != text.size()) {
        std::abort();
    }
    return 0;
}
