// Counts the paint events a widget receives (installed as its event filter).
#pragma once

#include <QEvent>
#include <QObject>

class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};
