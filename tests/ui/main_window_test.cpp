// The main window's controls, their wiring to the handlers, and the handler guard.
#include <QSignalSpy>

#include "platform/failure.h"
#include "support/ui/form_fixture.h"
#include "ui/handler_guard.h"

namespace {

class MainWindowTest : public FormFixture {};

TEST_F(MainWindowTest, GuardShowsFailureAndRestoresWindowAndRunButtons) {
    // The body disables the window and hides the run buttons before it throws, so the checks below
    // pass only if Guarded undoes both after the Failure leaves the body.
    Guarded(*form, [&](RestoreOnExit& restore) {
        restore.DisableWindow();
        restore.HideRunButtons();
        throw Failure("Dateizugriff verweigert");
    });
    // Exactly one box, marked as a general error, carrying the program's caption and the Failure's
    // own text.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].generalError);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Selvokari"));
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Dateizugriff verweigert"));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(form->Button1->isHidden());
    EXPECT_FALSE(form->Button2->isHidden());
    EXPECT_FALSE(form->Button3->isHidden());
}

} // namespace
