// The open-file dialog on Qt's own file dialog. The non-native dialog behaves the same on
// every desktop; its file-type list shows our labels while Qt matches the patterns, without
// regard to letter case.
#include "ui/open_files_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "filelist/kq_open_dialog.h"
#include "filelist/path_bytes.h"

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

void ConfigureOpenFilesDialog(QFileDialog& dialog, const OpenFilesRequest& request) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                           : QFileDialog::ExistingFile);
    // No CaseSensitive flag: "*.JPG" lists foto.jpg as well.
    dialog.setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot);
    // Qt can only open a folder by its decoded name.
    dialog.setDirectory(QFile::decodeName(QByteArray(
        request.initialFolder.data(), static_cast<qsizetype>(request.initialFolder.size()))));
    dialog.setNameFilters(request.filters);
    if (request.filterIndex >= 0 && request.filterIndex < dialog.nameFilters().size()) {
        // The dialog keeps the entries with their spaces simplified; select it as kept.
        dialog.selectNameFilter(dialog.nameFilters().value(request.filterIndex));
    }
    // The dialog picks the patterns by the entry's position, so the list may show the
    // labels alone, exactly as they stand.
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        types != nullptr && types->count() == request.filterLabels.size()) {
        for (int i = 0; i < types->count(); ++i) {
            types->setItemText(i, request.filterLabels[i]);
        }
    }
}

std::optional<std::vector<std::string>> RunOpenFilesDialog(const OpenFilesRequest& request) {
    QFileDialog dialog(request.owner);
    ConfigureOpenFilesDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    std::vector<std::string> paths = PathBytesFromQt(dialog.selectedFiles());
    if (paths.empty()) {
        return std::nullopt;
    }
    return paths;
}
