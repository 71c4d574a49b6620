// Every handler body runs inside this guard: a failure ends the handler, what the handler
// disabled or hid comes back, and the general error box shows the failure's text.
// Exceptions never reach the event loop.
#pragma once

#include <QPointer>
#include <QWidget>
#include <exception>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

class TForm1;

// Remembers what a handler switched off and switches it back on when it goes out of scope,
// on the normal path and when a failure ends the handler.
class RestoreOnExit {
  public:
    explicit RestoreOnExit(TForm1& form) : form_(form) {}
    ~RestoreOnExit() { Restore(); }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

    // Disables the main window until Restore or the end of the scope; the control that had
    // the keyboard focus gets it back then.
    void DisableWindow();
    // Hides Load, TEST and Rename (Button1, Button3, Button2) until Restore or the end of
    // the scope.
    void HideRunButtons();
    // Hides these controls until Restore or the end of the scope. The control that had the
    // keyboard focus gets it back then.
    void Hide(std::initializer_list<QWidget*> controls);
    // Gives back now what was switched off; nothing happens at the end of the scope then.
    void Restore();

  private:
    void KeepFocus();

    TForm1& form_;
    bool windowDisabled_ = false;
    QPointer<QWidget> focused_;
    std::vector<QWidget*> hidden_;
};

// Shows the general error box for a failure's text (UTF-8).
void ShowGeneralError(TForm1& form, const char* text);
// The text shown for a failure that carries no text of its own.
const char* UnknownFailureText();

// Handlers run nested (a handler that writes a check box runs that box's handler at once),
// and a failure must not cross the toolkit's signal code, so each handler catches its own.
// The box is shown once, by the outermost guard when its handler has ended: a failure
// repeated by several nested runs of the same handler reaches the user only once.
class GuardScope {
  public:
    explicit GuardScope(TForm1& form);
    ~GuardScope();
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

    // Records a failure's text; the first one of an outermost handler run is shown.
    void Fail(const char* text);

  private:
    TForm1& form_;
};

// Runs body() or body(RestoreOnExit&); a failure thrown by it is shown in the general
// error box after the scope object has restored the window.
template <class F> void Guarded(TForm1& form, F&& body) {
    GuardScope scope(form);
    try {
        RestoreOnExit restore(form);
        if constexpr (std::is_invocable_v<F&, RestoreOnExit&>) {
            body(restore);
        } else {
            body();
        }
    } catch (const std::exception& failure) {
        scope.Fail(failure.what());
    } catch (...) {
        scope.Fail(UnknownFailureText());
    }
}
