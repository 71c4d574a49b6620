// The message boxes: captions, button captions, default and escape answers, line breaks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "support/ui/eventually.h"
#include "ui/dialogs/dialogs.h"

namespace {

TEST(DialogsTest, CaptionsOfTheFiveKinds) {
    const std::pair<BoxKind, const char*> cases[] = {
        {BoxKind::Warning, "Warnung"},           {BoxKind::Error, "Fehler"},
        {BoxKind::Information, "Informationen"}, {BoxKind::Confirmation, "Bestätigung"},
        {BoxKind::Plain, "Selvokari"},
    };
    for (const auto& [kind, caption] : cases) {
        EXPECT_EQ(BoxCaption(kind), QString::fromUtf8(caption));
    }
    EXPECT_EQ(GeneralErrorCaption(), QStringLiteral("Selvokari"));
}

TEST(DialogsTest, EitherOrderOfCarriageReturnAndLineFeedIsOneBreak) {
    const std::pair<const char*, const char*> cases[] = {
        {"a\n\rb", "a\nb"},
        {"a\r\nb", "a\nb"},
        {"a\n\r\n\rb", "a\n\nb"},
        {"a\r\n\r\nb", "a\n\nb"},
        {"a\nb\rc", "a\nb\nc"},
        {"Nummerieren !\n\rBitte mehr\n\r die Dateianzahl ist zu gross ",
         "Nummerieren !\nBitte mehr\n die Dateianzahl ist zu gross "},
        {"ohne", "ohne"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(DisplayLineBreaks(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
    }
}

// Drives a real box: the key is pressed on the box once it is up; Qt::Key_unknown stands
// for the box's close button.
Answer AnswerWithKey(BoxButtons buttons, Qt::Key key, QStringList* captions) {
    QTimer::singleShot(0, [key, captions] {
        ASSERT_EVENTUALLY(QApplication::activeModalWidget() != nullptr);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            *captions << button->text();
        }
        *captions << box->windowTitle() << box->text();
        if (key == Qt::Key_unknown) {
            box->close();
        } else {
            QTest::keyClick(box, key);
        }
    });
    QtDialogs dialogs;
    return dialogs.Message(BoxKind::Confirmation, QStringLiteral("Frage\n\rzwei"), buttons);
}

TEST(DialogsTest, RealBoxAnswersEnterAndEscapeAsOurBoxesDo) {
    const struct {
        BoxButtons buttons;
        Qt::Key key;
        Answer answer;
        QStringList buttonCaptions;
    } cases[] = {
        {BoxButtons::YesNo, Qt::Key_Return, Answer::Yes, {"&Ja", "&Nein"}},
        {BoxButtons::YesNo, Qt::Key_Escape, Answer::No, {"&Ja", "&Nein"}},
        {BoxButtons::YesNoCancel, Qt::Key_Escape, Answer::Cancel, {"&Ja", "&Nein", "Abbrechen"}},
        {BoxButtons::OkCancel, Qt::Key_Return, Answer::Ok, {"OK", "Abbrechen"}},
        {BoxButtons::OkCancel, Qt::Key_Escape, Answer::Cancel, {"OK", "Abbrechen"}},
        {BoxButtons::Ok, Qt::Key_Escape, Answer::Ok, {"OK"}},
        // The close button answers Cancel; where a question has no Cancel it answers No, so
        // that closing a question never counts as agreeing to it.
        {BoxButtons::YesNoCancel, Qt::Key_unknown, Answer::Cancel, {"&Ja", "&Nein", "Abbrechen"}},
        {BoxButtons::OkCancel, Qt::Key_unknown, Answer::Cancel, {"OK", "Abbrechen"}},
        {BoxButtons::YesNo, Qt::Key_unknown, Answer::No, {"&Ja", "&Nein"}},
        {BoxButtons::Ok, Qt::Key_unknown, Answer::Ok, {"OK"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttonCaptions.join(' ').toStdString() + " " +
                     QKeySequence(c.key).toString().toStdString());
        QStringList seen;
        EXPECT_EQ(AnswerWithKey(c.buttons, c.key, &seen), c.answer);
        ASSERT_GE(seen.size(), 2);
        const QString text = seen.takeLast();
        const QString title = seen.takeLast();
        EXPECT_EQ(title, QString::fromUtf8("Bestätigung"));
        EXPECT_EQ(text, QStringLiteral("Frage\nzwei"));
        std::sort(seen.begin(), seen.end());
        QStringList expected = c.buttonCaptions;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected);
    }
}

// A window manager draws the caption beside its buttons and cuts it off where the box is
// too narrow; boxes with a short text, as the update check shows them, stay wide enough.
TEST(DialogsTest, ABoxWithAShortTextIsWideEnoughForItsCaption) {
    const std::pair<BoxKind, const char*> cases[] = {
        {BoxKind::Information, " Updater fehler "},
        {BoxKind::Confirmation, "OK"},
        {BoxKind::Error, "Keine Verbindung möglich"},
        {BoxKind::Plain, "?"},
    };
    for (const auto& [kind, text] : cases) {
        SCOPED_TRACE(text);
        int width = 0;
        QString caption;
        QTimer::singleShot(0, [&width, &caption] {
            ASSERT_EVENTUALLY(QApplication::activeModalWidget() != nullptr);
            QWidget* box = QApplication::activeModalWidget();
            width = box->width();
            caption = box->windowTitle();
            box->close();
        });
        QtDialogs dialogs;
        dialogs.Message(kind, QString::fromUtf8(text), BoxButtons::Ok);
        QFont bold = QApplication::font();
        bold.setBold(true);
        // Room for a title bar's menu button and three window buttons.
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(caption) + 120) << width;
    }
}

} // namespace

namespace {

// The real colour dialog opens with the given colour and custom colours, answers with the
// chosen colour, and leaves no settings file of Qt's behind.
TEST(DialogsTest, RealColourDialogPresetsCustomColoursAndWritesNoFile) {
    const QString qtSettings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/QtProject.conf");
    QFile::remove(qtSettings);
    const std::vector<QColor> custom = {QColor(0, 0, 0), QColor(244, 134, 11), QColor(31, 209, 224),
                                        QColor(116, 125, 139)};
    QColor shown;
    QTimer::singleShot(0, [&shown] {
        ASSERT_EVENTUALLY(QApplication::activeModalWidget() != nullptr);
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->currentColor();
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    QtDialogs dialogs;
    EXPECT_EQ(dialogs.ChooseColor(nullptr, QColor(116, 125, 139), custom), QColor(1, 2, 3));
    EXPECT_EQ(shown, QColor(116, 125, 139));
    EXPECT_EQ(QColorDialog::customColor(1), QColor(244, 134, 11));
    EXPECT_EQ(QColorDialog::customColor(4), QColor(Qt::white)); // empty
    EXPECT_FALSE(QFile::exists(qtSettings));
}

} // namespace
