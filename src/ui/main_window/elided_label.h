// A label for a long path in a fixed place: when the text is wider than the label, the
// middle gives way to an ellipsis, so the start and the end of the path both stay in view.
// The label's text stays whole.
#pragma once

#include <QLabel>
#include <QPainter>
#include <QStyle>

class TElidedLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        const QRect room = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
        style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                              shown, foregroundRole());
    }
};
