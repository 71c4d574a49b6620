// Whether the print system took the job that a printer has just closed.
#pragma once

#include <QString>

class QPrinter;

// The print system's reason when it refused the job this thread last closed on the printer,
// empty when it took the job or when the printer writes to a file. Ask right after the
// painter has ended, before anything else talks to the print system.
QString CupsJobRefusal(const QPrinter& printer);
