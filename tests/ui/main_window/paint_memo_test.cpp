// The progress bar and the lists' scroll bars copy pictures they painted before: what the
// window shows is, at every step, what painting it afresh gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <functional>
#include <string>
#include <vector>

#include "support/ui/form_fixture.h"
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

} // namespace
