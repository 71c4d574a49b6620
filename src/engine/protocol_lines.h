// The protocol's own lines (the heading of a block, the second line of a rename block or of
// a rename-back block), and telling them from the names between them. The test run keeps
// every name that would read as such a line out of the protocol, so that a rename back never
// takes a name for a heading.
#pragma once

#include <string>
#include <string_view>

// Start of a block's heading; the date and the time follow.
inline constexpr std::string_view kHeadingStart = "°°°  Protokoll  >  > > > > >>> ERSTELLT AM ";
inline constexpr std::string_view kHeadingTime = " UHRZEIT ";
// Second line of every rename block (61 characters, two blanks at the end).
inline constexpr std::string_view kSignatureLine =
    "°°°  Selvokari  Dateinamen-Editor  Morvelan  >>>  UMBENANNT  ";

// Second line of a rename-back block: "°°°  Selvokari  >  > > > > >>> ZURÜCK-BENENNEN
// AUSGEFÜHRT  >>  " + the protocol's name + two blanks (77 characters).
std::string RenameBackLine();

// True for a line of our own, in UTF-8 or in the one-byte code page older protocols hold:
// a heading (a line that starts with the heading's text up to the date, also after the torn
// start of another heading that the next block continued), the signature line or the
// rename-back line, each whole. A name that merely starts with "°°°", or holds a heading's
// text after other characters, is no such line.
bool IsHeadingLine(std::string_view line);
