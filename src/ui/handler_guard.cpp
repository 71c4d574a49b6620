// The handler guard's scope object and the general error box.
#include "ui/handler_guard.h"

#include "ui/main_window.h"

namespace {
const char* const kUnknownFailure = "Unbekannter Fehler";
}

void RestoreOnExit::DisableWindow() {
    form_.setEnabled(false);
    windowDisabled_ = true;
}

void RestoreOnExit::HideRunButtons() {
    form_.Button1->hide();
    form_.Button2->hide();
    form_.Button3->hide();
    runButtonsHidden_ = true;
}

// Undoes only what was done: each flag is set by its step and cleared here, so a second call, or
// one after neither step, changes nothing.
void RestoreOnExit::Restore() {
    if (windowDisabled_) {
        form_.setEnabled(true);
        windowDisabled_ = false;
    }
    if (runButtonsHidden_) {
        form_.Button1->show();
        form_.Button2->show();
        form_.Button3->show();
        runButtonsHidden_ = false;
    }
}

void ShowGeneralError(TForm1& form, const char* text) {
    form.dialogs.GeneralError(QString::fromUtf8(text));
}

// The text lives in static storage, so the pointer stays valid for the whole run.
const char* UnknownFailureText() {
    return kUnknownFailure;
}
