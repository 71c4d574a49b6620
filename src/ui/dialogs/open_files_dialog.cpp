// The open-file dialog: our own byte-exact dialog, since Qt's leaves out every name that is
// not valid UTF-8. Its file-type list shows our labels, and the patterns match without
// regard to letter case.
#include "ui/dialogs/open_files_dialog.h"

#include "filelist/kq_open_dialog.h"
#include "platform/utf8_text.h"
#include "ui/dialogs/byte_file_dialog.h"

OpenFilesRequest MakeOpenFilesRequest(const TOpenDialogSettings& settings) {
    OpenFilesRequest request;
    request.owner = settings.Owner;
    request.title = Utf8(settings.Title);
    request.initialFolder = settings.InitialFolder;
    for (const OpenDialogFilter& filter : settings.Filters) {
        const QString label = Utf8(filter.DisplayText);
        request.filters << label + QStringLiteral(" (") + Utf8(filter.Pattern) +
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
