// Lossless conversion between file-name bytes and text (see name_codec.h).
#include "platform/name_codec.h"

#include <QChar>

namespace {

// Decoding turns each byte it cannot read, always 0x80 or above, into this base plus the byte,
// e.g. 0xE9 into U+DCE9, which EncodeNameInto turns back.
constexpr char32_t kByteStandInBase = 0xDC00; // byte b >= 0x80 becomes U+DC00 + b

// Only bytes of the form 10xxxxxx can follow the lead byte of a multi-byte sequence.
bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid.
std::size_t ValidSequence(std::string_view s, std::size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead byte sets the length, its payload bits and the smallest code point that length may
    // carry; leads 0xC0, 0xC1 and 0xF5 or above are refused outright.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid rather than read past the end.
    if (i + len > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(b)) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    out = cp;
    return len;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::u32string DecodeName(std::string_view bytes) {
    std::u32string out;
    DecodeNameInto(bytes, out);
    return out;
}

void DecodeNameInto(std::string_view bytes, std::u32string& out) {
    // Each character uses at least one byte, so the byte count bounds the result; one resize up
    // front, one shrink at the end.
    out.resize(bytes.size()); // never more characters than bytes
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        const std::size_t len = ValidSequence(bytes, i, cp);
        if (len == 0) {
            out[n++] = kByteStandInBase + static_cast<unsigned char>(bytes[i]);
            ++i;
        } else {
            out[n++] = cp;
            i += len;
        }
    }
    out.resize(n);
}

// Steps exactly as DecodeNameInto does, one character per sequence or per stray byte, so the
// counts agree.
std::size_t DecodedLength(std::string_view bytes) {
    std::size_t length = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        const std::size_t len = ValidSequence(bytes, i, cp);
        i += len == 0 ? 1 : len;
        ++length;
    }
    return length;
}

std::string EncodeName(std::u32string_view text) {
    std::string out;
    EncodeNameInto(text, out);
    return out;
}

void EncodeNameInto(std::u32string_view text, std::string& out) {
    // The plain ASCII start, all of most names, a byte a character.
    out.resize(text.size());
    std::size_t ascii = 0;
    for (; ascii < text.size() && text[ascii] < 0x80; ++ascii) {
        out[ascii] = static_cast<char>(text[ascii]);
    }
    out.resize(ascii);
    for (char32_t cp : text.substr(ascii)) {
        // Only U+DC80..U+DCFF become one raw byte, the range decoding makes for bytes 0x80..0xFF;
        // every other code point is written as UTF-8.
        if (cp >= kByteStandInBase + 0x80 && cp <= kByteStandInBase + 0xFF) {
            out.push_back(static_cast<char>(cp - kByteStandInBase));
        } else {
            AppendUtf8(out, cp);
        }
    }
}

std::u32string U32(std::string_view utf8) {
    return DecodeName(utf8);
}

// Qt's char32_t overload maps one code point to one, so the text keeps its length.
char32_t UpperSimple(char32_t c) {
    return QChar::toUpper(c);
}

std::u32string UpperSimple(std::u32string_view text) {
    std::u32string out(text);
    for (char32_t& c : out) {
        c = UpperSimple(c);
    }
    return out;
}

std::u32string FoldAsciiUpper(std::u32string_view text) {
    std::u32string out(text);
    for (char32_t& c : out) {
        // Only ASCII letters change, so ä stays ä here.
        if (c >= U'a' && c <= U'z') {
            c = c - U'a' + U'A';
        }
    }
    return out;
}

QString ToQString(std::u32string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char32_t cp : text) {
        if (cp < 0x10000) {
            out.append(QChar(static_cast<char16_t>(cp)));
        } else {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        }
    }
    return out;
}

std::u32string FromQString(const QString& text) {
    std::u32string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        // Only a high surrogate directly followed by a low one is joined; any lone surrogate keeps
        // its own value, so ToQString followed by FromQString gives the same text back.
        if (QChar::isHighSurrogate(u) && i + 1 < n &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out.push_back(QChar::surrogateToUcs4(u, text.at(i + 1).unicode()));
            ++i;
        } else {
            out.push_back(u);
        }
    }
    return out;
}

QString BytesToQString(std::string_view bytes) {
    return ToQString(DecodeName(bytes));
}

std::string QStringToBytes(const QString& text) {
    return EncodeName(FromQString(text));
}
