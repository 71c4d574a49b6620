// The lists' scroll bars. A list's bars look the same each time the window is disabled or
// enabled again around a run, so they copy the pictures they painted before (see PaintMemo)
// while the mouse leaves them alone.
#pragma once

#include <QScrollBar>

#include "ui/main_window/paint_memo.h"

class TScrollBar : public QScrollBar {
    Q_OBJECT

  public:
    explicit TScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The pictures the bar copied instead of painting them.
    const PaintMemo& Memo() const { return memo_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PaintMemo memo_;
};
