// Making the bidirectional controls of a name visible.
#include "platform/shown_name.h"

#include "platform/name_codec.h"

namespace {

constexpr char kMarkerStart[] = "<U+";
constexpr char kMarkerEnd[] = ">";
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kMarkerDigits = 4;

} // namespace

bool IsBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

std::u32string BidiControlMarker(char32_t c) {
    std::u32string marker = U32(kMarkerStart);
    for (int digit = kMarkerDigits - 1; digit >= 0; --digit) {
        marker += static_cast<char32_t>(kHexDigits[(c >> (4 * digit)) & 0xF]);
    }
    marker += U32(kMarkerEnd);
    return marker;
}

std::u32string ShownText(std::u32string_view text) {
    std::u32string shown;
    shown.reserve(text.size());
    for (const char32_t c : text) {
        if (IsBidiControl(c)) {
            shown += BidiControlMarker(c);
        } else {
            shown += c;
        }
    }
    return shown;
}

QString ShownText(const QString& text) {
    // Every control lies in the Basic Multilingual Plane: one UTF-16 unit, never part of a
    // surrogate pair, so the stand-ins for undecodable bytes pass through untouched.
    QString shown;
    shown.reserve(text.size());
    for (const QChar unit : text) {
        if (IsBidiControl(unit.unicode())) {
            shown += ToQString(BidiControlMarker(unit.unicode()));
        } else {
            shown += unit;
        }
    }
    return shown;
}

QString ShownName(std::string_view bytes) {
    return ShownText(BytesToQString(bytes));
}
