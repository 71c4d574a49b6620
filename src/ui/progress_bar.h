// The window's progress bar. It shows no text, so it formats none: Qt's own bar formats its
// percentage text on every position change, to decide whether to repaint and to paint, even
// while the text is hidden, and a run sets the position for every file.
#pragma once

#include <QProgressBar>

class TProgressBar : public QProgressBar {
    Q_OBJECT

  public:
    using QProgressBar::QProgressBar;

    // Empty while the text is hidden.
    QString text() const override;
};
