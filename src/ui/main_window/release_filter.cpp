/*
 * Turns one control's key or mouse-button releases into the released signal through an event
 * filter installed on that control, which is also its parent.
 */
#include "ui/main_window/release_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

ReleaseFilter::ReleaseFilter(QWidget* control, Kind kind)
    : QObject(control), control_(control), kind_(kind) {
    control->installEventFilter(this);
}

bool ReleaseFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_) {
        return false;
    }
    switch (kind_) {
    case Kind::Key:
        if (event->type() == QEvent::KeyRelease &&
            !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            emit released();
        }
        return false;
    case Kind::MouseButton:
        if (event->type() != QEvent::MouseButtonRelease || redelivering_ ||
            !control_->isEnabled()) {
            return false;
        }
        redelivering_ = true;
        // Sending the release again passes through this filter, where redelivering_ makes it
        // return false, so the control handles the release before the signal goes out.
        QCoreApplication::sendEvent(control_, event);
        redelivering_ = false;
        emit released();
        return true;
    }
    return false;
}
