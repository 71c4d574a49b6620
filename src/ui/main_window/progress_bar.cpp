// The window's progress bar: no text formatted while none is shown, and a run's positions
// taken only where the drawn bar moves, painted by the event loop.
#include "ui/main_window/progress_bar.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <algorithm>

QString TProgressBar::text() const {
    if (!isTextVisible()) {
        return {};
    }
    return QProgressBar::text();
}

void TProgressBar::SetPosition(int position) {
    if (position == value()) {
        return;
    }
    if (position != minimum() && position != maximum() &&
        FilledPixels(position) == FilledPixels(value())) {
        return;
    }
    // Qt's bar repaints at once when it moves; with its updates off it only takes the value,
    // and turning them on again marks it for the event loop's next painting round.
    if (!updatesEnabled()) {
        setValue(position);
        return;
    }
    setUpdatesEnabled(false);
    setValue(position);
    setUpdatesEnabled(true);
}

int TProgressBar::FilledPixels(int position) const {
    const qint64 steps = qint64(maximum()) - minimum();
    if (steps <= 0) {
        return 0;
    }
    // The text (where a style draws it beside the bar) and the orientation change the length.
    const int shape = (isTextVisible() ? 1 : 0) | (orientation() == Qt::Vertical ? 2 : 0);
    if (fullPixels_ < 0 || shape != measuredShape_) {
        measuredShape_ = shape;
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        const QRect contents =
            style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
        fullPixels_ =
            std::max(0, orientation() == Qt::Horizontal ? contents.width() : contents.height());
    }
    return static_cast<int>((qint64(position) - minimum()) * fullPixels_ / steps);
}

void TProgressBar::resizeEvent(QResizeEvent* event) {
    fullPixels_ = -1;
    QProgressBar::resizeEvent(event);
}

void TProgressBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        fullPixels_ = -1;
    }
    QProgressBar::changeEvent(event);
}
