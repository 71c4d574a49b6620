// The window's progress bar: no text formatted while none is shown, and a run's positions
// taken only where the drawn bar moves, painted by the event loop at most about 60 times a
// second.
#include "ui/main_window/progress_bar.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <algorithm>

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    holdTimer_.setSingleShot(true);
    holdTimer_.setTimerType(Qt::PreciseTimer);
    connect(&holdTimer_, &QTimer::timeout, this, &TProgressBar::TakeHeldPosition);
    // Whoever sets the value directly has the last word over a held position.
    connect(this, &QProgressBar::valueChanged, this, &TProgressBar::DropHeldPosition);
}

QString TProgressBar::text() const {
    if (!isTextVisible()) {
        return {};
    }
    return QProgressBar::text();
}

void TProgressBar::SetPosition(int position) {
    const bool end = position == minimum() || position == maximum();
    if (position == value() || (!end && FilledPixels(position) == FilledPixels(value()))) {
        // The bar shows this position already.
        DropHeldPosition();
        return;
    }
    // Taken at once: the ends, the first step away from the start (so that a bar held at its
    // start can never be left there by a later value set directly), a bar that cannot be
    // painted, a bar that is already marked for painting, and a bar painted long enough ago.
    if (end || value() == minimum() || !isVisible() || !updatesEnabled() || paintDue_ ||
        !lastPainted_.isValid() || lastPainted_.elapsed() >= kRepaintIntervalMs) {
        DropHeldPosition();
        Take(position);
        return;
    }
    held_ = Held{position, minimum(), maximum()};
    if (!holdTimer_.isActive()) {
        holdTimer_.start(
            static_cast<int>(std::max<qint64>(1, kRepaintIntervalMs - lastPainted_.elapsed())));
    }
}

void TProgressBar::Take(int position) {
    // Qt's bar repaints at once when it moves; with its updates off it only takes the value,
    // and turning them on again marks it for the event loop's next painting round.
    if (!updatesEnabled()) {
        setValue(position);
        return;
    }
    setUpdatesEnabled(false);
    setValue(position);
    setUpdatesEnabled(true);
    paintDue_ = isVisible();
}

void TProgressBar::TakeHeldPosition() {
    const std::optional<int> position = HeldPosition();
    if (!position) {
        DropHeldPosition();
        return;
    }
    // A painting for another reason (the window uncovered) may have come in between.
    if (lastPainted_.isValid() && lastPainted_.elapsed() < kRepaintIntervalMs) {
        holdTimer_.start(static_cast<int>(kRepaintIntervalMs - lastPainted_.elapsed()));
        return;
    }
    held_.reset();
    Take(*position);
}

void TProgressBar::DropHeldPosition() {
    held_.reset();
    holdTimer_.stop();
}

void TProgressBar::paintEvent(QPaintEvent* event) {
    QProgressBar::paintEvent(event);
    paintDue_ = false;
    lastPainted_.start();
}

void TProgressBar::initStyleOption(QStyleOptionProgressBar* option) const {
    QProgressBar::initStyleOption(option);
    // Whatever paints the bar meanwhile shows the newest position.
    if (const std::optional<int> position = HeldPosition()) {
        option->progress = *position;
    }
}

std::optional<int> TProgressBar::HeldPosition() const {
    if (held_ && held_->minimum == minimum() && held_->maximum == maximum()) {
        return held_->position;
    }
    return std::nullopt;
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
