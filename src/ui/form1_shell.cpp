// The window's start-up and close, the end command, hints and help.
#include <QCoreApplication>
#include <QDesktopServices>

#include "ui/handler_guard.h"
#include "ui/main_window.h"

namespace {
const char* const kHelpFileName = "Selvokari.chm";
} // namespace

void TForm1::FormCreate() {
    UpdateFlag = 0;
    // Dropped files arrive at the list's viewport rather than the list itself, so both accept
    // drops and the window's event filter watches the viewport for them.
    ListBox1->setAcceptDrops(true);
    ListBox1->viewport()->setAcceptDrops(true);
    ListBox1->viewport()->installEventFilter(this);
}

void TForm1::FormCloseQuery() {}

void TForm1::Ende1Click() {
    close();
}

void TForm1::Filestext1Click() {}

void TForm1::HilfefrSelvokari1Click() {
    // The help document is looked up beside the program itself, not in the working folder, and
    // opened with the desktop's handler for its file type.
    const QString helpFile = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                             QString::fromUtf8(kHelpFileName);
    QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
}

void TForm1::Info1Click() {}

void TForm1::Button4Click() {}

void TForm1::Button10Click() {}
