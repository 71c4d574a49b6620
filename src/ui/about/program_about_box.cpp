// The about box in front of the main window, with message boxes of its own.
#include "ui/about/program_about_box.h"

ProgramAboutBox::ProgramAboutBox(QWidget& mainWindow, UrlOpener& opener)
    : box_(TAboutBoxServices{dialogs_, opener}, &mainWindow) {
    dialogs_.SetOwner(&box_);
}
