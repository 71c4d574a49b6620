// Names as the user sees them. Characters that reorder the text around them (the
// bidirectional controls) would let "<RLO>txt.exe" pass for "exe.txt", so wherever a name
// is shown each of them appears as a visible marker such as "<U+202E>". Only what is
// shown changes: the name's bytes on disk and in the protocol stay as they are.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// True for U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069.
bool IsBidiControl(char32_t c);

// The marker that stands for a bidirectional control: "<U+" + four hex digits + ">".
std::u32string BidiControlMarker(char32_t c);

// The text with every bidirectional control replaced by its marker.
std::u32string ShownText(std::u32string_view text);
QString ShownText(const QString& text);

// A name's bytes (or a path's), decoded losslessly and with its controls made visible.
QString ShownName(std::string_view bytes);
