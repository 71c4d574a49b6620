// The program's own UTF-8 texts (messages, captions, named texts) as Qt strings: the one
// conversion every layer uses. File names are bytes, not texts: they go through
// BytesToQString (name_codec.h).
#pragma once

#include <QString>
#include <string_view>

// A NUL-terminated text and a string_view of the same bytes give the same string.
inline QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
