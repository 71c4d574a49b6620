// Program entry: one instance per user, the application with its title, the main window,
// and the event loop until the main window has closed.
#include <QApplication>
#include <QTranslator>

#include "app/program_identity.h"
#include "app/qt_pacer.h"
#include "app/toolkit_translation.h"
#include "filelist/kq_open_dialog.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/instance_lock.h"
#include "platform/utf8_text.h"
#include "ui/about/about_box.h"
#include "ui/about/program_about_box.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/url_opener.h"
#include "ui/main_window/main_window.h"

namespace {
const char* const kInstanceName = "Morvelan.exe";
} // namespace

int main(int argc, char** argv) {
    // First act: a second start ends at once, silently; the running one is left alone.
    InstanceLock instance(InstanceLockPath(kInstanceName));
    if (instance.GetState() == InstanceLock::State::HeldByOther) {
        return 0;
    }

    // The program takes no arguments; the toolkit sees only the program's name, so that no
    // option of its own changes the program either.
    int toolkitArgc = argc > 0 ? 1 : 0;
    QApplication app(toolkitArgc, argv);
    SetProgramIdentity();

    // The toolkit's standard dialogs (font, colour, print) speak German like the program.
    QTranslator toolkitTexts;
    InstallToolkitTranslation(app, toolkitTexts);

    QtDialogs dialogs;
    QtPacer pacer;
    KQOpenDialog openDialog;
    TForm1 form(TForm1Services{dialogs, pacer, SystemClock(), SystemFileSystem(), openDialog});
    dialogs.SetOwner(&form);
    // The about box, hidden until "Info"; it reads the version record now. It stays in front
    // of the main window, and its message boxes belong to it.
    DesktopUrlOpener opener;
    ProgramAboutBox programAboutBox(form, opener);
    TAboutBox& aboutBox = programAboutBox.Box();
    form.AboutBox = &aboutBox;
    aboutBox.Update.updateFlag = &form.UpdateFlag;
    aboutBox.Update.pacer = &pacer;
    form.show();
    const int code = QApplication::exec();
    // The window is closed: a new start may run from now on, while this process tears down
    // the window and the toolkit.
    instance.Release();
    return code;
}
