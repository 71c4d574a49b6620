// Qt hands a finished job to CUPS while the painter ends and drops CUPS's answer; libcups
// keeps the status of the last request of each thread, which is that answer.
#include "ui/print/print_job_check.h"

#include <QPrinter>
#include <cups/cups.h>

#include "platform/utf8_text.h"

QString CupsJobRefusal(const QPrinter& printer) {
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty()) {
        return {};
    }
    const ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        return {};
    }
    const char* reason = cupsLastErrorString();
    return Utf8(reason != nullptr && *reason != '\0' ? reason : ippErrorString(status));
}
