// File names are bytes; the program works on text. This codec is the one place where
// the two meet: UTF-8 is decoded to code points, and every byte that is not part of
// valid UTF-8 becomes U+DC80 + byte, so encoding gives back the very same bytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// Bytes of the file system (or of a protocol file) to text, losslessly.
std::u32string DecodeName(std::string_view bytes);

// Text back to bytes; U+DC80..U+DCFF become the raw byte they stand for.
std::string EncodeName(std::u32string_view text);

// The same two into a string the caller keeps (its old content is replaced), so that a
// loop over many names reuses one buffer.
void DecodeNameInto(std::string_view bytes, std::u32string& out);
void EncodeNameInto(std::u32string_view text, std::string& out);
// The number of characters DecodeName gives, without making the text.
std::size_t DecodedLength(std::string_view bytes);

// Plain UTF-8 text (program literals) to code points.
std::u32string U32(std::string_view utf8);

// Unicode simple upper-case mapping, one code point for one (ä -> Ä, ß stays ß).
char32_t UpperSimple(char32_t c);
std::u32string UpperSimple(std::u32string_view text);

// Only a-z become A-Z; everything else stays as it is.
std::u32string FoldAsciiUpper(std::u32string_view text);

// Text to and from Qt's UTF-16 strings. The stand-ins for undecodable bytes travel as
// lone surrogates, so a name survives a trip through a widget unchanged.
QString ToQString(std::u32string_view text);
std::u32string FromQString(const QString& text);

// Bytes straight to a QString for display, and a QString's text back to bytes.
QString BytesToQString(std::string_view bytes);
std::string QStringToBytes(const QString& text);
