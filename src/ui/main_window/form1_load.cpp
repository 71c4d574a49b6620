// Loading names: the Load command and files dropped onto the name list. Both replace the
// loaded files, list them in pairs (name, empty slot), count them, pick the sample name and
// make the files' folder the working folder (kept as a path, never entered).
#include <QByteArray>
#include <QColor>
#include <QPalette>

#include "engine/protocol_name.h"
#include "filelist/kq_open_dialog.h"
#include "filelist/load_names.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/name_codec.h"
#include "platform/paths.h"
#include "platform/shown_name.h"
#include "platform/utf8_text.h"
#include "ui/dialogs/open_files_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/shared/colours.h"

namespace {

constexpr char kLoadTitle[] = "Ordner auswählen und die Dateinamen markieren ";
constexpr char kSampleReset[] = "MUSTER";
constexpr char kSkipCountReset[] = "04";
constexpr char kDeleteCountReset[] = "0";
constexpr char kProtocolHintStart[] = "Protokoll aus Verzeichnis ";
constexpr char kProtocolHintEnd[] = "\n\ranzeigen-drucken-zurückbenennen ";
constexpr int kDropPending = 2;

// The bytes of a dropped file's path, exactly: percent-decoding the encoded path keeps
// names that are not valid UTF-8, which Qt's own conversion to a local path would garble.
// Empty for anything that is not a local file.
std::string LocalPathBytes(const QUrl& url) {
    if (!url.isLocalFile()) {
        return {};
    }
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost")) {
        return {};
    }
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace

void TForm1::Button1Click() {
    Edit5->clear();
    SetLabelBackground(Label7, kSilver);
    Label7->clear();
    ListBox1->Clear();
    ListBox3->Clear();
    WritePatternField(Utf8(kSampleReset));
    Edit2->setText(Utf8(kSkipCountReset));
    Edit3->setText(Utf8(kDeleteCountReset));
    Edit4->clear();
    Label9->clear();
    Label10->clear();

    if (DropState < kDropPending) {
        openDialog.OpenDialogSettings.Title = kLoadTitle;
        openDialog.SelectedFiles.clear();
        const bool chosen = openDialog.ExecuteOpenDialog(
            this, kMultiFileDialog, [this](const TOpenDialogSettings& settings) {
                return dialogs.OpenFiles(MakeOpenFilesRequest(settings));
            });
        if (!chosen) {
            return;
        }
    } else if (const int err = WorkingFolderError(fs, FolderOf(openDialog.SelectedPath));
               err != 0) {
        // Dropped files whose folder still cannot be worked in: every new name would land
        // in some other folder, so they are not listed. They are given up, so that the next
        // Load opens the dialog instead of failing on the same folder again.
        DropState = 0;
        openDialog.SelectedFiles.clear();
        openDialog.SelectedPath.clear();
        throw IoError(err);
    } else {
        openDialog.WorkingFolder = FolderOf(openDialog.SelectedPath);
    }
    DropState = 0;

    const std::string folder = FolderOf(openDialog.SelectedPath);
    Button6->setToolTip(Utf8(kProtocolHintStart) + ShownName(folder) + Utf8(kProtocolHintEnd));

    NameListing listing = ListNames(openDialog.SelectedFiles, ProtocolFileName);
    ShortestName = DecodeName(listing.ShortestName);
    ListBox1->SetLines(std::move(listing.Rows));
    if (listing.Count > 0) {
        WritePatternField(ToQString(ShortestName));
    }
    Label5->setText(QString::number(listing.Count));
}

void TForm1::WMDropFiles(const QList<QUrl>& urls) {
    ListBox1->Clear();
    openDialog.SelectedFiles.clear();
    for (const QUrl& url : urls) {
        std::string path = LocalPathBytes(url);
        if (!path.empty() && IsFile(fs, Here(), path)) {
            openDialog.SelectedFiles.push_back(std::move(path));
        }
    }
    if (openDialog.SelectedFiles.empty()) {
        return;
    }

    DropState = kDropPending;
    const std::string& first = openDialog.SelectedFiles.front();
    openDialog.OpenDialogSettings.InitialFolder = FolderOf(first);
    openDialog.SelectedPath = first;
    if (const int err = WorkingFolderError(fs, FolderOf(first)); err != 0) {
        throw IoError(err);
    }
    openDialog.WorkingFolder = FolderOf(first);
    Button1Click();
}
