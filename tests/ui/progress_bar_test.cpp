// The window's progress bar: every position is kept, but a hidden text is never formatted and
// the bar is painted only when the drawn bar moves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include "support/ui/form_fixture.h"

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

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

} // namespace
