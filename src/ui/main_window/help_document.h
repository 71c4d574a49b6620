// Which document "Hilfe" opens: the help file beside the program when it is there, else the
// manual installed with the program.
#pragma once

#include <QString>

// The full path of the document to open for the program in `programFolder`, or an empty text
// when neither is there.
QString HelpDocument(const QString& programFolder);
