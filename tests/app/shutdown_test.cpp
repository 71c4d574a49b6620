// Closing the main window: the close box and "Datei > Ende" both ask the window to close,
// which always goes ahead, and the event loop ends with code 0.
#include <QApplication>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>
#include <QTimer>

#include "support/ui/form_fixture.h"

namespace {

class ShutdownTest : public FormFixture {};

TEST_F(ShutdownTest, CloseBoxAndEndCommandBothEndTheProgramThroughTheCloseQuery) {
    const struct {
        const char* what;
        std::function<void(TForm1&)> close;
    } cases[] = {
        {"Ende", [](TForm1& f) { f.Ende1->trigger(); }},
        {"close box", [](TForm1& f) { f.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form = MakeForm();
        std::vector<std::string> handlers;
        form->handlerProbe = [&](std::string_view name) { handlers.emplace_back(name); };
        form->show();
        TForm1* window = form.get();
        QTimer::singleShot(0, window, [&c, window] { c.close(*window); });
        // Should the window stay open, the loop is ended with a code the test rejects.
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        stuck.start(10000);
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_FALSE(form->isVisible());
        EXPECT_NE(std::find(handlers.begin(), handlers.end(), "FormCloseQuery"), handlers.end());
    }
}

TEST_F(ShutdownTest, CloseGoesAheadWhateverTheUpdateFlag) {
    for (int flag : {0, 1010}) {
        form = MakeForm();
        form->UpdateFlag = flag;
        form->show();
        EXPECT_TRUE(form->close()) << flag;
        EXPECT_FALSE(form->isVisible());
    }
}

// While a run has the window disabled, the window takes no close request from the window
// system, as it takes no other input; a close asked for by the program still goes ahead.
TEST_F(ShutdownTest, CloseBoxOfADisabledWindowDoesNothing) {
    const struct {
        const char* what;
        bool enabled;
        bool fromWindowSystem;
        bool closes;
    } cases[] = {
        {"close box, window enabled", true, true, true},
        {"close box, window disabled", false, true, false},
        {"close asked by the program, window disabled", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form = MakeForm();
        std::vector<std::string> handlers;
        form->handlerProbe = [&](std::string_view name) { handlers.emplace_back(name); };
        form->show();
        form->setEnabled(c.enabled);
        QCloseEvent request;
        if (c.fromWindowSystem) {
            QSpontaneKeyEvent::setSpontaneous(&request);
        }
        // Delivered as the window system delivers it, keeping its origin.
        qApp->notify(form.get(), &request);
        EXPECT_EQ(request.isAccepted(), c.closes);
        EXPECT_EQ(std::find(handlers.begin(), handlers.end(), "FormCloseQuery") != handlers.end(),
                  c.closes);
    }
}

} // namespace
