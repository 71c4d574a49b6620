// An open-file dialog that reads folders as bytes. Qt's own dialog leaves out every name
// that is not valid UTF-8; this one lists such names (decoded for display, losslessly) and
// hands back the exact bytes of every chosen file.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "ui/dialogs/open_files_dialog.h"

class QComboBox;
class QItemSelection;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QToolButton;
class QPushButton;
class ByteEntryModel;

// True when a file-type pattern ("*", "*.JPG", "a?.txt") matches a name; letter case does not
// count, "*" stands for any run of characters and "?" for one.
bool MatchesFileType(std::u32string_view name, std::u32string_view pattern);

// The patterns of a file-type entry: the text in its last parentheses ("Bilder (*.jpg *.png)"),
// split at spaces and semicolons; the whole text when it has none.
QStringList FileTypePatterns(const QString& filter);

// A folder (bytes) made absolute against `base` and tidied: no ".", "..", doubled or
// trailing '/' (the root stays "/"); a leading "~" stands for the home folder.
std::string TidyFolder(std::string_view folder, std::string_view base);

class ByteFileDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ByteFileDialog(const OpenFilesRequest& request, QWidget* parent = nullptr);
    ~ByteFileDialog() override;

    // The folder shown (bytes, absolute, without a trailing '/' except for the root).
    const std::string& Folder() const { return folder_; }
    // Shows another folder; false (and the old one stays) when it cannot be read.
    bool OpenFolder(std::string_view folder);

    // After the dialog was accepted: the chosen full paths (bytes) in the order of the
    // file-name field.
    const std::vector<std::string>& ChosenPaths() const { return chosen_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Opens a folder, or says why it cannot be opened.
    bool GoTo(std::string_view folder);
    void OpenClicked();
    void OpenTypedFolder();
    void GoUp();
    void ItemDoubleClicked(const QModelIndex& index);
    void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void Relist();
    void AcceptNames();
    void ShowProblem(const QString& text, QWidget* field);
    void ClearProblem();
    std::string FullPath(std::string_view name) const;

    FileSystem& files_ = SystemFileSystem();
    QStringList filters_;
    bool multiSelect_ = true;
    std::string folder_;
    std::vector<int> selectionOrder_;   // selected rows, in the order they were selected
    bool fieldFollowsSelection_ = true; // the file-name field shows the selection, unedited
    std::vector<std::string> selectionPaths_;
    std::vector<std::string> chosen_;

    QLineEdit* folderField_;
    QToolButton* upButton_;
    QToolButton* homeButton_;
    QListView* entryList_;
    ByteEntryModel* entries_;
    QLineEdit* fileNameField_;
    QComboBox* fileTypeBox_;
    QPushButton* openButton_;
    QPushButton* cancelButton_;
    QLabel* problemLabel_;
};
