// The system's multi-select open-file dialog, handing back full paths as bytes.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QWidget;

struct OpenFilesRequest {
    QWidget* owner = nullptr;
    QString title;
    std::string initialFolder;  // bytes
    QStringList filters;        // display text and pattern per entry, e.g. "  Alles (*)"
    bool multiSelect = true;
};

// Full paths (bytes) in the dialog's order, or nothing when the user cancels.
std::optional<std::vector<std::string>> RunOpenFilesDialog(const OpenFilesRequest& request);
