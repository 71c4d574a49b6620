// Set-up for the benchmarks that show the main window: the offscreen platform unless another
// one is asked for, and a configuration folder of their own, so the user's look is never read.
#pragma once

#include <QStandardPaths>
#include <cstdlib>

#include "support/temp_dir.h"

// Call before the application object exists; `config` must outlive the window.
inline void PrepareOffscreenWindow(const TempDir& config) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QStandardPaths::setTestModeEnabled(true);
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
}
