// The window's progress bar. It shows no text, so it formats none: Qt's own bar formats its
// percentage text on every position change, to decide whether to repaint and to paint, even
// while the text is hidden. A run tells it a position for every file and every row:
// SetPosition takes only the positions that move the drawn bar, and leaves the painting to
// the event loop where Qt's own bar would repaint at once.
#pragma once

#include <QProgressBar>

class TProgressBar : public QProgressBar {
    Q_OBJECT

  public:
    using QProgressBar::QProgressBar;

    // Empty while the text is hidden.
    QString text() const override;

    // A run's position. The bar takes it when it is the minimum or the maximum, or when the
    // drawn bar would move by at least a pixel; otherwise the bar keeps the position it has,
    // which looks the same. Nothing is painted here: the event loop paints the bar in its
    // next round (the run's own event rounds, or the main loop after the run).
    void SetPosition(int position);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // How many pixels of the bar are filled at `position`.
    int FilledPixels(int position) const;
    mutable int fullPixels_ = -1;   // filled pixels at the maximum; -1 not yet measured
    mutable int measuredShape_ = 0; // text shown and orientation when it was measured
};
