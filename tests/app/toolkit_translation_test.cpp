// The toolkit's standard dialogs speak German whatever the locale (the tests run in C.UTF-8).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTranslator>

#include "app/toolkit_translation.h"

namespace {

// The test dereferences the running application object, so it needs one to exist, and it stops at
// once if the toolkit translation cannot be installed.
TEST(ToolkitTranslationTest, PrintDialogSpeaksGerman) {
    QTranslator translator;
    ASSERT_TRUE(InstallToolkitTranslation(*QCoreApplication::instance(), translator));

    QPrinter printer;
    QPrintDialog dialog(&printer);
    QStringList buttons;
    // Button texts are copied while the translator is still installed, because it is removed right
    // after.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        buttons << button->text();
    }
    // Removing the translator before the checks means a failed expectation cannot leave German
    // texts installed for later tests.
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drucken"));
    const QStringList expected = {QStringLiteral("&Drucken"), QStringLiteral("Abbrechen")};
    for (const QString& text : expected) {
        EXPECT_TRUE(buttons.contains(text))
            << text.toStdString() << " in " << buttons.join(u'|').toStdString();
    }
    // Requiring the English label to be absent makes a dialog that shows both languages fail.
    EXPECT_FALSE(buttons.contains(QStringLiteral("Cancel")));
}

} // namespace
