// The about box as the program builds it: a window of the main window's, so that it stays in
// front of it, whose update check shows its message boxes as boxes of the about box; when
// they close, the about box is in front again.
#include "ui/about/program_about_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "support/ui/form_fixture.h"
#include "support/ui/recording_opener.h"
#include "support/update/http_test_server.h"
#include "support/update/minisign_signer.h"

using AboutBoxInFront = FormFixture;

TEST_F(AboutBoxInFront, UpdateMessagesBelongToTheBoxAndLeaveItInFront) {
    HttpTestServer server;
    const TestSigningKey key;
    struct Case {
        const char* name;
        bool configured; // with a server: the first question, answered No; else the notice
    };
    const std::vector<Case> cases = {{"first question", true}, {"not set up", false}};
    form->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOpener opener;
        ProgramAboutBox about(*form, opener);
        TAboutBox& box = about.Box();
        form->AboutBox = &box;
        box.Update.updateFlag = &form->UpdateFlag;
        box.Update.pacer = &pacer;
        box.Update.baseUrl = c.configured ? server.BaseUrl() : QString();
        box.Update.publicKey = c.configured ? key.PublicKeyLine() : std::string();

        form->Info1->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }));
        ASSERT_NE(box.windowHandle(), nullptr);
        EXPECT_EQ(box.windowHandle()->transientParent(), form->windowHandle());

        QWidget* owner = nullptr;
        QTimer::singleShot(0, [&owner] {
            ASSERT_TRUE(
                QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
            auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(message, nullptr);
            owner = message->parentWidget();
            QTest::keyClick(message, Qt::Key_Escape);
        });
        QTest::mouseClick(box.Label7, Qt::LeftButton);

        EXPECT_EQ(owner, &box);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(box.isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }));
        EXPECT_TRUE(server.requests.empty());
        form->AboutBox = nullptr;
    }
}
