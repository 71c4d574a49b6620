// The window's progress bar: every position set is kept, but a hidden text is never formatted
// and the bar is painted only when the drawn bar moves; a run's positions are taken only where
// they move the bar, and painted by the event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QThread>

#include "support/ui/eventually.h"
#include "support/ui/form_fixture.h"
#include "support/ui/paint_counter.h"

namespace {

class ProgressBarTest : public FormFixture {};

TEST_F(ProgressBarTest, KeepsEveryPositionWithoutTextAndPaintsOnlyWhenTheBarMoves) {
    form->show();
    QApplication::processEvents();
    QProgressBar* bar = form->ProgressBar1;
    PaintCounter counter;
    bar->installEventFilter(&counter);
    const int width = bar->width();

    const struct { int maximum; } cases[] = {{1000}, {100000}, {10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        counter.paints = 0;
        bar->setMaximum(c.maximum);
        for (int position = 1; position <= c.maximum; ++position) {
            bar->setValue(position);
            ASSERT_EQ(bar->value(), position);
            ASSERT_TRUE(bar->text().isEmpty());
        }
        EXPECT_LE(counter.paints, std::min(c.maximum, width) + 1);
        bar->setValue(0);
    }

    // A bar that shows its text still formats it.
    bar->setTextVisible(true);
    bar->setRange(0, 4);
    bar->setValue(2);
    EXPECT_EQ(bar->text(), QStringLiteral("50%"));
}

// A run's 100,000 positions: the bar takes only those that move it by a pixel, so it looks
// exactly as if it had taken each of them; nothing is painted until the event loop runs, and
// the ends are taken exactly.
TEST_F(ProgressBarTest, ARunsPositionsMoveTheBarOnlyWhereItShowsAndPaintThroughTheEventLoop) {
    form->show();
    QApplication::processEvents();
    TProgressBar* bar = form->ProgressBar1;
    PaintCounter counter;
    bar->installEventFilter(&counter);
    int taken = 0;
    QObject::connect(bar, &QProgressBar::valueChanged, [&taken] { ++taken; });
    constexpr int kSteps = 100000;

    bar->setMaximum(kSteps);
    counter.paints = 0;
    for (int position = 0; position < kSteps; ++position) {
        bar->SetPosition(position);
    }
    EXPECT_EQ(counter.paints, 0);
    EXPECT_GT(taken, 100);
    EXPECT_LE(taken, bar->width() + 1);
    QApplication::processEvents();
    EXPECT_GE(counter.paints, 1);

    bar->SetPosition(kSteps);
    EXPECT_EQ(bar->value(), kSteps);
    bar->SetPosition(0);
    EXPECT_EQ(bar->value(), 0);

    // What the bar shows for a position it skipped is what it shows for the position itself.
    for (int position = 0; position < kSteps; ++position) {
        bar->SetPosition(position);
        if (position % 331 == 0) {
            const QImage shown = bar->grab().toImage();
            const int kept = bar->value();
            bar->setValue(position);
            ASSERT_EQ(shown, bar->grab().toImage()) << position << " shown as " << kept;
            bar->setValue(kept);
        }
    }
}

// Rename and the rename back hand the event loop a round after every file: the bar is still
// painted no more often than once per repaint interval, and the newest position is taken
// when the run stops handing in positions.
TEST_F(ProgressBarTest, ARunWithAnEventRoundPerFileRepaintsAtMostSixtyTimesASecond) {
    form->show();
    QApplication::processEvents();
    TProgressBar* bar = form->ProgressBar1;
    PaintCounter counter;
    bar->installEventFilter(&counter);
    // Fewer positions than pixels: every one of them moves the bar.
    constexpr int kFiles = 100;
    ASSERT_GT(bar->width(), 2 * kFiles);
    bar->setMaximum(kFiles);
    QApplication::processEvents();

    counter.paints = 0;
    QElapsedTimer clock;
    clock.start();
    for (int position = 1; position < kFiles; ++position) {
        bar->SetPosition(position);
        QApplication::processEvents();
        QThread::msleep(2);
    }
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(counter.paints, 2);
    EXPECT_LE(counter.paints, elapsed / TProgressBar::kRepaintIntervalMs + 2)
        << "in " << elapsed << " ms";
    ASSERT_EVENTUALLY(bar->value() == kFiles - 1);
}

} // namespace
