// The handler guard's scope object and the general error box.
#include "ui/main_window/handler_guard.h"

#include "platform/shown_name.h"
#include "platform/utf8_text.h"
#include "ui/main_window/main_window.h"
#include "ui/shared/ui_text.h"

#include <optional>
#include <string>

namespace {
// How deep handlers are nested right now, and the failure the outermost one will show.
int guardDepth = 0;
std::optional<std::string> pendingFailure;
} // namespace

GuardScope::GuardScope(TForm1& form) : form_(form) {
    ++guardDepth;
}

GuardScope::~GuardScope() {
    if (--guardDepth == 0 && pendingFailure) {
        const std::string text = std::move(*pendingFailure);
        pendingFailure.reset();
        ShowGeneralError(form_, text.c_str());
    }
}

void GuardScope::Fail(const char* text) {
    if (!pendingFailure) {
        pendingFailure = text;
    }
}

void RestoreOnExit::DisableWindow() {
    KeepFocus();
    form_.setEnabled(false);
    windowDisabled_ = true;
}

void RestoreOnExit::HideRunButtons() {
    Hide({form_.Button1, form_.Button2, form_.Button3});
}

void RestoreOnExit::Hide(std::initializer_list<QWidget*> controls) {
    KeepFocus();
    for (QWidget* control : controls) {
        control->hide();
        hidden_.push_back(control);
    }
}

void RestoreOnExit::Restore() {
    if (windowDisabled_) {
        form_.setEnabled(true);
        windowDisabled_ = false;
    }
    for (QWidget* control : hidden_) {
        control->show();
    }
    hidden_.clear();
    if (focused_ != nullptr) {
        if (focused_->isVisible() && focused_->isEnabled()) {
            focused_->setFocus(Qt::OtherFocusReason);
        }
        focused_ = nullptr;
    }
}

void RestoreOnExit::KeepFocus() {
    // A disabled window or a hidden control loses the focus; without this, Tab would start
    // again at the first control once the window is back.
    if (!windowDisabled_ && hidden_.empty()) {
        focused_ = form_.focusWidget();
    }
}

void ShowGeneralError(TForm1& form, const char* text) {
    // A failure's text may name a path: its bidirectional controls are shown as markers.
    form.dialogs.GeneralError(ShownText(Utf8(text)));
}

const char* UnknownFailureText() {
    return kUnknownFailure;
}
