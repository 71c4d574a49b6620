// Program entry: the application with its title, the main window, and the event loop until
// the main window has closed.
#include <QApplication>

#include "app/qt_pacer.h"
#include "filelist/kq_open_dialog.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"

namespace {
const char* const kApplicationTitle = "Selvokari";
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));

    QtDialogs dialogs;
    QtPacer pacer;
    KQOpenDialog openDialog;
    TForm1 form(TForm1Services{dialogs, pacer, SystemClock(), SystemFileSystem(), openDialog});
    dialogs.SetOwner(&form);
    form.show();
    return QApplication::exec();
}
