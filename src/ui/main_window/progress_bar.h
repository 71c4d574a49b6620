// The window's progress bar. It shows no text, so it formats none: Qt's own bar formats its
// percentage text on every position change, to decide whether to repaint and to paint, even
// while the text is hidden. A run tells it a position for every file and every row:
// SetPosition takes only the positions that move the drawn bar, leaves the painting to the
// event loop where Qt's own bar would repaint at once, and lets the event loop paint the bar
// at most about 60 times a second however often the run hands it an event round.
#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>
#include <optional>

class TProgressBar : public QProgressBar {
    Q_OBJECT

  public:
    // The shortest time between two paintings that a run's positions ask for (about 60 a
    // second); the run's first and last positions (the ends of the range) are shown at once.
    static constexpr int kRepaintIntervalMs = 17;

    explicit TProgressBar(QWidget* parent = nullptr);

    // Empty while the text is hidden.
    QString text() const override;

    // A run's position. The bar takes it when it is the minimum or the maximum, or when the
    // drawn bar would move by at least a pixel; otherwise the bar keeps the position it has,
    // which looks the same. Nothing is painted here: the event loop paints the bar in its
    // next round (the run's own event rounds, or the main loop after the run). A position
    // that comes sooner than kRepaintIntervalMs after the bar was last painted is held back
    // and taken when that time is over (or by the next position after it), so the newest
    // position is always the one shown in the end.
    void SetPosition(int position);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void initStyleOption(QStyleOptionProgressBar* option) const override;

  private:
    // How many pixels of the bar are filled at `position`.
    int FilledPixels(int position) const;
    // Takes `position` and marks the bar for the event loop's next painting round.
    void Take(int position);
    void TakeHeldPosition();
    void DropHeldPosition();

    mutable int fullPixels_ = -1;   // filled pixels at the maximum; -1 not yet measured
    mutable int measuredShape_ = 0; // text shown and orientation when it was measured
    bool paintDue_ = false;         // marked for painting, not painted since
    QElapsedTimer lastPainted_;
    // The newest position not taken yet (the bar stays at value() till then), with the range
    // it belongs to: a new range drops it.
    struct Held {
        int position;
        int minimum;
        int maximum;
    };
    std::optional<Held> held_;
    // The held position while the range is still the one it was given for.
    std::optional<int> HeldPosition() const;
    QTimer holdTimer_;
};
