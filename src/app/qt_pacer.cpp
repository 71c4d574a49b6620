// Pauses, beeps and event rounds on Qt.
#include "app/qt_pacer.h"

#include <QApplication>
#include <QThread>

void QtPacer::Pause(int milliseconds) {
    if (milliseconds > 0) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
    }
}

void QtPacer::Beep() {
    QApplication::beep();
}

void QtPacer::ProcessEvents() {
    QCoreApplication::processEvents();
}
