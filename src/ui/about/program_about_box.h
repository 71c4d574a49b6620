// The about box as the program shows it: a window of the main window's, so that it stays in
// front of it, with message boxes of its own that belong to the box and hand the focus back
// to it when they close.
#pragma once

#include "ui/about/about_box.h"
#include "ui/dialogs/dialogs.h"

class QWidget;
class UrlOpener;

class ProgramAboutBox {
  public:
    ProgramAboutBox(QWidget& mainWindow, UrlOpener& opener);
    ProgramAboutBox(const ProgramAboutBox&) = delete;
    ProgramAboutBox& operator=(const ProgramAboutBox&) = delete;

    TAboutBox& Box() { return box_; }

  private:
    QtDialogs dialogs_; // owned by the box; declared first, so it outlives the box
    TAboutBox box_;
};
