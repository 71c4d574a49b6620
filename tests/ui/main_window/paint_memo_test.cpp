// The progress bar and the lists' scroll bars copy pictures they painted before: what the
// window shows is, at every step, what painting it afresh gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/ui/form_fixture.h"
#include "support/ui/paint_counter.h"
#include "ui/main_window/scroll_bar.h"

namespace {

class PaintMemoTest : public FormFixture {
  protected:
    // What the window's image on the screen holds.
    QImage Shown() const {
        return form->screen()
            ->grabWindow(form->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The window painted afresh, into a picture of its own: nothing is copied there.
    QImage PaintedAfresh() const {
        return form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(PaintMemoTest, WhatIsCopiedIsWhatTheWidgetWouldPaint) {
    std::vector<std::string> rows;
    for (int i = 0; i < 300; ++i) {
        rows.push_back("Urlaub_" + std::to_string(i) + ".jpg");
    }
    rows.push_back(std::string(300, 'W')); // wider than the list: a bar to scroll sideways
    form->ListBox1->SetLines(rows);
    form->ProgressBar1->setMaximum(1000);
    // Where a test before left the pointer, it must not rest on a scroll bar.
    QCursor::setPos(form->screen()->geometry().bottomRight());
    form->show();
    QApplication::processEvents();

    // The bar keeps its own colours, so that a new colour of the form behind it changes only
    // the pixels beneath the bar.
    TProgressBar* bar = form->ProgressBar1;
    QPalette own = bar->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        own.setBrush(static_cast<QPalette::ColorRole>(role),
                     own.brush(static_cast<QPalette::ColorRole>(role)));
    }
    bar->setPalette(own);
    QWidget* behind = bar->parentWidget();
    const QPalette behindAsItWas = behind->palette();
    QPalette red = behindAsItWas;
    red.setColor(behind->backgroundRole(), Qt::red);

    auto* vertical = qobject_cast<TScrollBar*>(form->ListBox1->verticalScrollBar());
    auto* horizontal = qobject_cast<TScrollBar*>(form->ListBox1->horizontalScrollBar());
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);

    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"window disabled", [&] { form->setEnabled(false); }},
        {"bar full", [&] { bar->SetPosition(1000); }},
        {"window enabled", [&] { form->setEnabled(true); }},
        {"bar empty", [&] { bar->SetPosition(0); }},
        {"bar half way", [&] { bar->setValue(500); }},
        {"list scrolled", [&] { vertical->setValue(40); }},
        {"list scrolled sideways", [&] { horizontal->setValue(100); }},
        {"red behind the bar", [&] { behind->setPalette(red); }},
        {"list scrolled back",
         [&] {
             vertical->setValue(0);
             horizontal->setValue(0);
         }},
        {"colour behind the bar as it was", [&] { behind->setPalette(behindAsItWas); }},
        {"bar empty again", [&] { bar->setValue(0); }},
    };
    for (int pass = 1; pass <= 2; ++pass) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string("pass ") + std::to_string(pass) + ", " + step.what);
            step.change();
            QApplication::processEvents();
            ASSERT_EQ(Shown(), PaintedAfresh());
        }
    }
    // The second pass showed the same looks over the same pixels again.
    EXPECT_GT(bar->Memo().Copies(), 0);
    EXPECT_GT(vertical->Memo().Copies(), 0);
    EXPECT_GT(horizontal->Memo().Copies(), 0);
}

// A style sheet can make the look hang on a property the bar knows nothing of: such a bar is
// painted as it comes.
TEST_F(PaintMemoTest, ABarUnderAStyleSheetIsPaintedEveryTime) {
    TProgressBar* bar = form->ProgressBar1;
    bar->setStyleSheet(QStringLiteral("QProgressBar[warn=\"true\"] { background: red; }"));
    bar->setValue(50);
    form->show();
    QApplication::processEvents();
    for (const bool warn : {true, false, true}) {
        SCOPED_TRACE(warn);
        bar->setProperty("warn", warn);
        bar->style()->unpolish(bar);
        bar->style()->polish(bar);
        bar->update();
        QApplication::processEvents();
        ASSERT_EQ(Shown(), PaintedAfresh());
    }
    EXPECT_EQ(bar->Memo().Copies(), 0);
}

// Qt's bar repaints at once when a value set directly moves it away from the value it painted
// last; a copied picture must not leave it believing an older value is shown.
TEST_F(PaintMemoTest, AValueSetDirectlyAfterACopyIsShown) {
    TProgressBar* bar = form->ProgressBar1;
    bar->setMaximum(1000);
    form->show();
    QApplication::processEvents();
    // The window as it must look at each value, painted afresh before the values are set in
    // turn: a fresh painting tells Qt's bar what it shows, which would hide the fault.
    std::map<int, QImage> looks;
    for (const int value : {1000, 0}) {
        bar->setValue(value);
        QApplication::processEvents();
        looks[value] = PaintedAfresh();
    }
    for (int round = 1; round <= 2; ++round) {
        for (const int value : {1000, 0}) {
            SCOPED_TRACE(std::to_string(round) + ": " + std::to_string(value));
            bar->setValue(value);
            QApplication::processEvents();
            ASSERT_EQ(Shown(), looks[value]);
        }
    }
    EXPECT_GT(bar->Memo().Copies(), 0);
}

// A busy bar is moved by the style, which stops it when it paints a part-filled bar after
// that; the picture of that bar kept from before must not be copied in its place.
TEST_F(PaintMemoTest, ABarThatWasBusyStopsMoving) {
    TProgressBar* bar = form->ProgressBar1;
    bar->setRange(0, 10);
    bar->setValue(5);
    form->show();
    QApplication::processEvents();
    bar->setRange(0, 0);
    QTest::qWait(100);
    bar->setRange(0, 10);
    bar->setValue(5);
    QApplication::processEvents();

    PaintCounter counter;
    bar->installEventFilter(&counter);
    QTest::qWait(300);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(Shown(), PaintedAfresh());
}

} // namespace
