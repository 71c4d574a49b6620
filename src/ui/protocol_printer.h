// Printing the protocol page's lines: one printed line per entry, in the list's font.
#pragma once

#include <string>
#include <vector>

class QFont;
class QPrinter;

// Prints every line (bytes, shown decoded as in the list) from the top left of the
// printable area downwards, one line height of the font apart. A line wider than the page
// wraps at its right edge; a new page starts when the next line would not fit. Opens and
// closes one print job even when there are no lines. Throws Failure when the job fails.
void PrintProtocolLines(QPrinter& printer, const std::vector<std::string>& lines,
                        const QFont& font);
