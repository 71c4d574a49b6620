// Quoting names for the terminal: which characters force quoting, which are escaped, and
// the segments of the quoted form.
#include "cli/terminal_names.h"

#include <array>
#include <cstdio>

#include "platform/name_codec.h"

namespace {

constexpr std::string_view kPairArrowInName = " → ";

constexpr char32_t kEscapedByteFirst = 0xDC80;
constexpr char32_t kEscapedByteLast = 0xDCFF;

// Characters that change how a line is laid out or read instead of showing: the controls
// of C0 and C1 and DEL, the bidi embeddings, overrides, isolates and marks, and the
// Unicode line and paragraph separators.
bool IsHidden(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        return true;
    }
    switch (c) {
    case 0x061C: // arabic letter mark
    case 0x200E: // left-to-right mark
    case 0x200F: // right-to-left mark
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        break;
    }
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsRawByte(char32_t c) {
    return c >= kEscapedByteFirst && c <= kEscapedByteLast;
}

bool IsEscaped(char32_t c) {
    return IsHidden(c) || IsRawByte(c);
}

// Inside double quotes a shell still reads these.
bool SpecialInDoubleQuotes(char32_t c) {
    return c == U'"' || c == U'$' || c == U'`' || c == U'\\' || c == U'!';
}

// The escape of one character inside $'...': a C escape where there is one, else each of
// its bytes in octal.
void AppendEscape(std::string& out, char32_t c) {
    constexpr std::array<std::pair<char32_t, char>, 7> kLetters = {{{U'\a', 'a'},
                                                                    {U'\b', 'b'},
                                                                    {U'\t', 't'},
                                                                    {U'\n', 'n'},
                                                                    {U'\v', 'v'},
                                                                    {U'\f', 'f'},
                                                                    {U'\r', 'r'}}};
    for (const auto& [code, letter] : kLetters) {
        if (c == code) {
            out += '\\';
            out += letter;
            return;
        }
    }
    for (const char byte : EncodeName(std::u32string_view(&c, 1))) {
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(byte));
        out += octal;
    }
}

} // namespace

std::string TerminalName(std::string_view bytes) {
    const std::u32string text = DecodeName(bytes);
    bool escapes = false;
    bool singleQuote = false;
    bool doubleQuote = false;
    bool doubleQuoteSpecial = false;
    for (const char32_t c : text) {
        escapes = escapes || IsEscaped(c);
        singleQuote = singleQuote || c == U'\'';
        doubleQuote = doubleQuote || c == U'"';
        doubleQuoteSpecial = doubleQuoteSpecial || SpecialInDoubleQuotes(c);
    }
    if (!escapes && !singleQuote && !doubleQuote &&
        bytes.find(kPairArrowInName) == std::string_view::npos) {
        return std::string(bytes);
    }
    if (!escapes && singleQuote && !doubleQuoteSpecial) {
        return "\"" + std::string(bytes) + "\"";
    }
    // Single quotes; a quote of the name as '\''; what cannot be shown in $'...'.
    enum class In { Single, Dollar } in = In::Single;
    std::string out = "'";
    for (const char32_t c : text) {
        if (IsEscaped(c)) {
            if (in == In::Single) {
                out += "'$'";
                in = In::Dollar;
            }
            AppendEscape(out, c);
            continue;
        }
        if (in == In::Dollar) {
            out += "''";
            in = In::Single;
        }
        if (c == U'\'') {
            out += "'\\''";
        } else {
            out += EncodeName(std::u32string_view(&c, 1));
        }
    }
    out += '\'';
    return out;
}

std::string TerminalMessage(std::string_view bytes) {
    std::string out;
    for (const char32_t c : DecodeName(bytes)) {
        if (c != U'\n' && IsEscaped(c)) {
            AppendEscape(out, c);
        } else {
            out += EncodeName(std::u32string_view(&c, 1));
        }
    }
    return out;
}
