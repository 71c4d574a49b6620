// Paints a list's plain rows (one line of text, nothing else) with text laid out once.
//
// Qt's item view style lays a row's text out three times each time it paints the row: to
// measure it, to see whether it must be cut short, and to draw it. A list of file names is
// painted again and again with the same rows (the window is disabled and enabled around
// every run), so the laid-out text of each row is kept and drawn again. The row is painted
// in the same steps, with the same style calls, as the style paints it, so the pixels are
// the same; rows that do not fit (cut short with "…"), rows with more than text, and other
// styles than Fusion, whose item painting this follows, are left to the style.
#pragma once

#include <QCache>
#include <QSize>
#include <QString>
#include <QTextLayout>

class QPainter;
class QStyleOptionViewItem;

class RowPainter {
  public:
    // Paints the row and returns true, or returns false, having painted nothing, where the
    // row is not a plain one this painter can paint as the style would.
    bool Paint(QPainter* painter, const QStyleOptionViewItem& option);

    // How many rows were painted with text laid out before.
    int Reused() const { return reused_; }

  private:
    // The row's text measured as the style measures it for the row's layout.
    QSize TextSize(const QStyleOptionViewItem& option, int margin);
    // The row's text laid out on one line of `width` pixels, as the style lays it out to
    // draw it; nullptr where it needs more than one line.
    const QTextLayout* LaidOut(const QStyleOptionViewItem& option, int width);

    QCache<QString, QSize> sizes_{2048};
    QCache<QString, QTextLayout> layouts_{512};
    int reused_ = 0;
};
