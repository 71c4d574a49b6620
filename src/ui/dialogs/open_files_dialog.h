// The multi-select open-file dialog, handing back full paths as bytes.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QWidget;
struct TOpenDialogSettings;

struct OpenFilesRequest {
    QWidget* owner = nullptr;
    QString title;
    std::string initialFolder; // bytes
    QStringList filters;       // display text and pattern per entry, e.g. "  Alles (*)"
    QStringList filterLabels;  // the display texts alone, shown exactly as they stand
    int filterIndex = 0;       // the entry active when the dialog opens
    bool multiSelect = true;
};

// The request for the open dialog's settings record.
OpenFilesRequest MakeOpenFilesRequest(const TOpenDialogSettings& settings);

// Full paths (bytes) in the dialog's order, or nothing when the user cancels.
std::optional<std::vector<std::string>> RunOpenFilesDialog(const OpenFilesRequest& request);
