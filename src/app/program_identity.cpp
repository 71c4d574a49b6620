// The application's name and desktop entry, so that a desktop matches its windows to the
// menu entry and its icon.
#include "app/program_identity.h"

#include <QGuiApplication>

#include "platform/utf8_text.h"
#include "ui/dialogs/dialogs.h"

void SetProgramIdentity() {
    // The application's name only: a display name would be appended to the window caption.
    QGuiApplication::setApplicationName(Utf8(kApplicationTitle));
    QGuiApplication::setDesktopFileName(Utf8(kDesktopEntryName));
}
