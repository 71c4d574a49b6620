// The about box's update check: the running program, its version text and the update
// settings go to the update routine, whose messages appear as message boxes.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/pacer.h"
#include "platform/utf8_text.h"
#include "ui/about/about_box.h"
#include "ui/about/update_prompter.h"
#include "update/check_for_update.h"
#include "update/update_files.h"

namespace {
// Waits in an event loop where no pacer was handed in, so the window still repaints.
class EventLoopPacer : public Pacer {
  public:
    void Pause(int milliseconds) override {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    void Beep() override {}
    void ProcessEvents() override { QCoreApplication::processEvents(); }
};
} // namespace

void TAboutBox::CheckForUpdate() {
    UpdateTarget target;
    target.baseUrl = Update.baseUrl;
    target.programPath = ProgramPath;
    target.programInternalName = Utf8(ProgramInternalName);
    target.updateProgramName = Utf8(UpdateProgramName);
    target.runningVersion = VersionText();
    target.publicKey = Update.publicKey;
    target.transfer = Update.transfer;
    target.maxProgramBytes = Update.maxProgramBytes;

    UpdateFiles realFiles;
    EventLoopPacer loopPacer;
    int flagWithoutWindow = 0;
    DialogsUpdatePrompter prompter(dialogs);
    RunUpdateCheck(target, prompter, Update.files != nullptr ? *Update.files : realFiles,
                   Update.pacer != nullptr ? *Update.pacer : loopPacer,
                   Update.updateFlag != nullptr ? *Update.updateFlag : flagWithoutWindow);
    // The dialogue was the box's: it ends with the box in front, whatever the user clicked
    // meanwhile.
    if (isVisible()) {
        ShowInFront();
    }
}
