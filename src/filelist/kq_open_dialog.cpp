// The open dialog's unit: settings at start, and taking over the user's choice.
#include "filelist/kq_open_dialog.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/paths.h"

std::vector<OpenDialogFilter> StartFilters() {
    return {
        {"  Alles", "*"},         {"TXT Text ", "*.txt"},   {"RTF Text ", "*.RTF"},
        {"JPG Bilder ", "*.JPG"}, {"BMP Bilder ", "*.BMP"}, {"ZIP Pack ", "*.ZIP"},
        {"RAR Pack ", "*.RAR"},   {"MP3 Musik ", "*.MP3"},
    };
}

std::string HomeFolder() {
    const char* found = "/";
    if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
        found = env;
    } else if (const passwd* pw = ::getpwuid(::getuid());
               pw != nullptr && pw->pw_dir && *pw->pw_dir != '\0') {
        found = pw->pw_dir;
    }
    std::string home(found);
    if (home.back() != '/') {
        home.push_back('/');
    }
    return home;
}

KQOpenDialog::KQOpenDialog() : KQOpenDialog(SystemFileSystem()) {}

int WorkingFolderError(FileSystem& fs, const std::string& folder) {
    const FolderHandle handle(fs, folder);
    if (handle.Fd() < 0 && handle.Fd() != FolderHandle::kCurrentFolderFd) {
        return -handle.Fd();
    }
    // Looking at the folder through the handle needs the right to reach its entries, as
    // entering it would.
    EntryInfo info;
    return fs.Inspect(handle, {}, true, info);
}

KQOpenDialog::KQOpenDialog(FileSystem& fileSystem)
    : WorkingFolder(fileSystem.CurrentFolder()), fileSystem_(fileSystem) {
    OpenDialogSettings.Filters = StartFilters();
    OpenDialogSettings.FilterIndex = 0;
    OpenDialogSettings.InitialFolder = HomeFolder();
    OpenDialogSettings.Title = kStartTitle;
    OpenDialogSettings.Flags = kStartFlags;
    OpenDialogSettings.DefaultExtension.clear();
}

bool KQOpenDialog::ExecuteOpenDialog(QWidget* owner, int dialogType,
                                     const OpenFilesChooser& choose) {
    OpenDialogSettings.Owner = owner;
    if (dialogType == kSingleFileDialog) {
        OpenDialogSettings.Flags = kSingleFileFlags;
    } else if (dialogType == kMultiFileDialog) {
        OpenDialogSettings.Flags = kMultiFileFlags;
    }

    std::optional<std::vector<std::string>> chosen = choose(OpenDialogSettings);
    if (!chosen || chosen->empty()) {
        return false;
    }
    // Every new name is given in the files' folder, so the files must not be taken over
    // unless that folder can be worked in.
    std::string folder = FolderOf(chosen->front());
    if (const int err = WorkingFolderError(fileSystem_, folder); err != 0) {
        throw IoError(err);
    }
    SelectedFiles = std::move(*chosen);
    SelectedPath = SelectedFiles.front();
    WorkingFolder = std::move(folder);
    return true;
}
