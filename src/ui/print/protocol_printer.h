// Printing the protocol page's lines: one printed line per entry, in the list's font.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QFont;
class QPrinter;

// How a printout went: the pages the whole protocol fills and the pages sent to the printer
// (copies made by the program counted once).
struct PrintedPages {
    int total = 0;
    int printed = 0;
};

// Prints every line (bytes, shown decoded as in the list) from the top left of the
// printable area downwards, one line height of the font apart. A line wider than the page
// wraps at its right edge; a new page starts when the next line would not fit.
// Of these pages only those of the page range chosen on the printer are printed, with the
// same breaks as a full printout; copies are made here when the printer cannot make them.
// Opens and closes one print job when there is a page to print, and for a protocol without
// lines; when the chosen range lies beyond the last page no job is opened. Throws Failure
// when the job fails.
PrintedPages PrintProtocolLines(QPrinter& printer, const std::vector<std::string>& lines,
                                const QFont& font);

// The name of the print job for a protocol: its file name and its folder, e.g.
// "Morvelan.KQ - /home/anna/Fotos" (plain ASCII between: PDF printers make file names of it). A
// bare file name lies in currentFolder. Bytes that are not UTF-8 show as U+FFFD.
QString PrintJobName(const std::string& protocolPath, const std::string& currentFolder);
