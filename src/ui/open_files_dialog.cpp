// The open-file dialog on Qt's own file dialog.
#include "ui/open_files_dialog.h"

#include <QFileDialog>

#include "platform/name_codec.h"

std::optional<std::vector<std::string>> RunOpenFilesDialog(const OpenFilesRequest& request) {
    QFileDialog dialog(request.owner, request.title, BytesToQString(request.initialFolder));
    dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                           : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (const QString& f : dialog.selectedFiles()) {
        paths.push_back(QStringToBytes(f));
    }
    return paths;
}
