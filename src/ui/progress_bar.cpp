// The window's progress bar: no text formatted while none is shown.
#include "ui/progress_bar.h"

QString TProgressBar::text() const {
    if (!isTextVisible()) {
        return {};
    }
    return QProgressBar::text();
}
