// The open-file dialog: our own byte-exact dialog, since Qt's leaves out every name that is
// not valid UTF-8. Its file-type list shows our labels, and the patterns match without
// regard to letter case.
#include "ui/open_files_dialog.h"

#include "filelist/kq_open_dialog.h"
#include "ui/byte_file_dialog.h"

OpenFilesRequest MakeOpenFilesRequest(const TOpenDialogSettings& settings) {
    OpenFilesRequest request;
    request.owner = settings.Owner;
    request.title = QString::fromStdString(settings.Title);
    request.initialFolder = settings.InitialFolder;
    for (const OpenDialogFilter& filter : settings.Filters) {
        const QString label = QString::fromStdString(filter.DisplayText);
        request.filters << label + QStringLiteral(" (") + QString::fromStdString(filter.Pattern) +
                               QStringLiteral(")");
        request.filterLabels << label;
    }
    request.filterIndex = settings.FilterIndex;
    request.multiSelect = settings.MultiSelect();
    return request;
}

std::optional<std::vector<std::string>> RunOpenFilesDialog(const OpenFilesRequest& request) {
    ByteFileDialog dialog(request, request.owner);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenPaths().empty()) {
        return std::nullopt;
    }
    return dialog.ChosenPaths();
}
