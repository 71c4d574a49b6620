// What the window shows where texts are long or hard to read, and where controls meet,
// checked on the painted pixels: the pattern field's markers, the protocol path on the
// protocol page, and the top of the page under "Schrift" and "Farbe".
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <vector>

#include "platform/name_codec.h"
#include "support/ui/form_fixture.h"
#include "ui/main_window/name_label.h"

namespace {

class WindowLookTest : public FormFixture {
  protected:
    void SetUp() override {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The window as painted, cut to a control's place.
    QImage ShownAt(const QWidget* control) const {
        const QRect place(control->mapTo(form.get(), QPoint()), control->size());
        return form->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The rightmost column of an image that differs from its top left pixel, or -1.
int LastInkColumn(const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) {
                return x;
            }
        }
    }
    return -1;
}

TEST_F(WindowLookTest, ThePatternFieldShowsControlsAsMarkersAndMarksTheRealCharacters) {
    const QString name = QStringLiteral("Rechnung") + QChar(0x202E) + QStringLiteral("gpj.exe");
    form->WritePatternField(name);
    EXPECT_EQ(form->PatternText(), name);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Rechnung<U+202E>gpj.exe"));

    // Painted as the marker text reads, never reordered: as a name that holds the marker's
    // characters themselves.
    form->Edit1->setCursorPosition(0);
    const QImage field = ShownAt(form->Edit1);
    form->WritePatternField(QStringLiteral("Rechnung<U+202E>gpj.exe"));
    EXPECT_EQ(field, ShownAt(form->Edit1));
    form->WritePatternField(name);

    // Marking "gpj" (after the marker) deletes three characters and skips four, as counted
    // in the name itself: the marker stands for one character.
    form->Edit1->setFocus();
    form->Edit1->setSelection(16, 3);
    form->Edit1MouseUp();
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("3"));
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("4"));
    // Marking the marker and the letter before it deletes two characters.
    form->Edit1->setSelection(7, 9);
    form->Edit1MouseUp();
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("2"));
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("7"));
}

TEST_F(WindowLookTest, ALongProtocolPathIsShortenedInTheMiddleAndWholeInItsHint) {
    const QString path = QStringLiteral("/home/anna/Bilder/") + QString(30, QLatin1Char('x')) +
                         QStringLiteral("/Urlaub an der Nordsee mit der ganzen Familie 2025/") +
                         QStringLiteral("Tag 03 am Abend") + QChar(0x202E) +
                         QStringLiteral("/Morvelan.KQ");
    form->Panel1->show();
    ShowNameInLabel(form->Label6, path);
    form->Label6->setToolTip(
        Qt::convertFromPlainText(form->Label6->text(), Qt::WhiteSpaceNoWrap)); // as the page
    QApplication::processEvents();

    // The whole path stays the label's own, for printing.
    EXPECT_EQ(NameInLabel(form->Label6), path);
    QTextDocument hint;
    hint.setHtml(form->Label6->toolTip());
    EXPECT_EQ(hint.toPlainText(), ShownText(path));

    // Painted, the text ends inside the label with the file's name: it is not cut at the
    // label's edge.
    const QImage shown = ShownAt(form->Label6);
    const int lastInk = LastInkColumn(shown);
    ASSERT_GE(lastInk, 0);
    EXPECT_LT(lastInk, shown.width() - 2);
    const int nameWidth =
        QFontMetrics(form->Label6->font()).horizontalAdvance(QStringLiteral("Morvelan.KQ"));
    EXPECT_GT(lastInk, nameWidth);
}

TEST_F(WindowLookTest, TheProtocolPageShowsItsWholePathAfterRe_Protokoll) {
    TempDir dir;
    dir.Touch("Morvelan.KQ", "a\r\n");
    openDialog.SelectedPath = dir / "a";
    form->Button6->click();
    ASSERT_FALSE(form->Panel1->isHidden());
    QTextDocument hint;
    hint.setHtml(form->Label6->toolTip());
    EXPECT_EQ(hint.toPlainText(), BytesToQString(dir / "Morvelan.KQ"));
}

TEST_F(WindowLookTest, SchriftAndFarbeLeaveThePageControlsBelowThemWhole) {
    form->Panel1->show();
    QApplication::processEvents();
    // Each control of the page's top shows in the window exactly as on its own.
    const std::vector<QWidget*> top = {form->Button7, form->Button9, form->Button8, form->Label13,
                                       form->Label8};
    for (QWidget* control : top) {
        SCOPED_TRACE(control->objectName().toStdString());
        const QImage alone = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(ShownAt(control), alone);
    }
}

} // namespace
