// Number blocks from a fill pattern, the capacity check, and the rules of the two
// numbering fields (fill pattern box and start number field).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The number in decimal appended to the pattern, cut to the last (pattern length + 1)
// characters.
std::u32string MakeNumberBlock(std::u32string_view FillPattern, std::int32_t number);

// True when the pattern has too few characters for the file count (given as the text of
// the count label): pattern length < digits - 1.
bool TooFewFillCharacters(std::u32string_view FillPattern, std::u32string_view fileCountText);
