// The multi-select open dialog's unit: the chosen files, the first of them, and the dialog's
// settings, kept for the whole program run. The dialog itself is handed in by the caller, so
// this unit knows nothing of windows and can be driven by a script in tests.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class FileSystem;
class QWidget;

// Flag values of the open dialog (the names of the system dialog they come from).
inline constexpr unsigned kOfnHideReadOnly = 0x4;
inline constexpr unsigned kOfnAllowMultiSelect = 0x200;
inline constexpr unsigned kOfnFileMustExist = 0x1000;
inline constexpr unsigned kOfnExplorer = 0x80000;

inline constexpr unsigned kStartFlags = kOfnExplorer | kOfnFileMustExist | kOfnAllowMultiSelect;
inline constexpr unsigned kSingleFileFlags = kOfnExplorer | kOfnFileMustExist;
inline constexpr unsigned kMultiFileFlags =
    kOfnExplorer | kOfnFileMustExist | kOfnAllowMultiSelect | kOfnHideReadOnly;

inline constexpr int kSingleFileDialog = 1;
inline constexpr int kMultiFileDialog = 2;

inline constexpr char kStartTitle[] = "Bitte auswählen";

// One entry of the dialog's file-type list: the text the user sees and the pattern it
// stands for (matched without regard to letter case).
struct OpenDialogFilter {
    std::string DisplayText; // UTF-8, exactly as shown
    std::string Pattern;
    bool operator==(const OpenDialogFilter&) const = default;
};

// The dialog's settings record. It keeps its values between calls; the window changes the
// title and the initial folder.
struct TOpenDialogSettings {
    std::vector<OpenDialogFilter> Filters;
    int FilterIndex = 0;          // 0: the first entry is active
    std::string InitialFolder;    // bytes, with a trailing '/'
    std::string Title;            // UTF-8
    unsigned Flags = kStartFlags; // replaced by each call according to the dialog type
    std::string DefaultExtension; // empty
    QWidget* Owner = nullptr;     // set by each call

    bool MultiSelect() const { return (Flags & kOfnAllowMultiSelect) != 0; }
};

// Shows the dialog for the given settings; the chosen full paths (bytes) in the dialog's
// order, or nothing when the user cancels or the dialog fails.
using OpenFilesChooser =
    std::function<std::optional<std::vector<std::string>>(const TOpenDialogSettings&)>;

// The eight file types of the dialog, in their order.
std::vector<OpenDialogFilter> StartFilters();

// The user's home folder (bytes, with a trailing '/'), where the dialog first opens.
std::string HomeFolder();

// 0 when the folder (a path ending in '/') can be worked in: opened, and its entries reached;
// else the error number. Nothing stays open.
int WorkingFolderError(FileSystem& fs, const std::string& folder);

class KQOpenDialog {
  public:
    // The chosen folder is checked on `fileSystem`; the real one unless a test hands in
    // another. The working folder starts as the process's current folder.
    KQOpenDialog();
    explicit KQOpenDialog(FileSystem& fileSystem);

    // Runs the dialog of the given type (1: one file, 2: one or many, any other: the flags of
    // the last call). True when the user chose files: SelectedFiles holds them in the
    // dialog's order, SelectedPath the first, and their folder is the working folder. False
    // on cancel or failure, with SelectedFiles, SelectedPath and WorkingFolder left exactly
    // as they were. Throws IoError when the chosen files' folder cannot be worked in
    // (nothing changed).
    bool ExecuteOpenDialog(QWidget* owner, int dialogType, const OpenFilesChooser& choose);

    std::vector<std::string> SelectedFiles; // full paths, bytes, in the dialog's order
    std::string SelectedPath;               // the first of them
    // The folder where new names are given and the protocol is looked for, with a trailing
    // '/'. Kept as a path: the program holds nothing open in it between runs and never makes
    // it the process's current folder, so a card can be ejected while the window is open.
    std::string WorkingFolder;
    TOpenDialogSettings OpenDialogSettings;

  private:
    FileSystem& fileSystem_;
};
