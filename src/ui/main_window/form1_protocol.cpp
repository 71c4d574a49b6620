// The protocol page: open it on the protocol of the loaded files' folder, go back, delete,
// print, rename every recorded file back; and the menu switch for protocol writing.
#include <QPrinter>
#include <QString>
#include <QTextDocument>
#include <algorithm>
#include <string>
#include <vector>

#include "filelist/kq_open_dialog.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/name_codec.h"
#include "platform/paths.h"
#include "platform/shown_name.h"
#include "protocol/protocol_file.h"
#include "protocol/rename_back.h"
#include "ui/main_window/handler_guard.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/name_label.h"
#include "ui/print/protocol_printer.h"
#include "ui/shared/ui_text.h"

namespace {

// Button6Click joins the three lines in this order, with the folder's shown name after the first
// and kBreak between the lines.
constexpr char kNoProtocolStart[] = "  Es befindet sich kein Protokoll im Verz. ";
constexpr char kNoProtocolChoose[] = "  Das Verz. können Sie über >Load< wählen  ";
constexpr char kNoProtocolLoad[] = "  laden Sie dort min. 1 Dateiname";
constexpr char kBreak[] = "\n\r";

constexpr char kNothingToDelete[] = " KEINE RENAME-PROTOKOLL IM VERZ.   ";
constexpr char kDeleteQuestion[] =
    " MÖCHTEN SIE DIE PROTOKOLLDATEI\n\r\n\r      WIRKLICH  LÖSCHEN ";
constexpr char kDeleted[] = "  GELÖSCHT  ";
constexpr char kNotDeleted[] = "  konnte nicht gelöscht werden: ";

// Protocol on: start, the protocol's name, end.
constexpr char kProtocolOnStart[] = " Protokoll wird nach ReName erstellt \r\n   Protokollname = ";
constexpr char kProtocolOnEnd[] = " ";
constexpr char kProtocolOff[] = "      -- Kein Protokoll erstellen -- \r\n ohne dieses,kann das "
                                "Programm\r\n die Namen nicht zurückbenennen!";

constexpr char kNothingPrinted[] =
    "Nichts gedruckt: die gewählten Seiten gibt es nicht, das Protokoll füllt ";
constexpr char kPage[] = " Seite";
constexpr char kPages[] = " Seiten";

// ZURÜCK-BENENNEN on a page that no longer shows the protocol as it is.
constexpr char kPageOutdated[] =
    " Das Protokoll wurde inzwischen verändert (von einem anderen Programm). \n\r\n\r Es wird "
    "neu angezeigt; prüfen Sie es und wählen Sie dann erneut ZURÜCK-BENENNEN. ";

constexpr char kRenameBackQuestion[] =
    " Die Dateinamen können nur zurückbenannt werden \n\r\n\r wenn das  Protokoll  vollständig "
    "ist. Legen Sie   \n\r\n\r für wichtige Daten eine Kopie an.    \n\r\n\r         MÖCHTEN "
    "SIE ZURÜCK-BENENNEN ? ";

// Passes RenameBack's progress calls on to the window's progress bar; the bar is only pointed to,
// never deleted here.
class ProgressBarProgress : public RenameBackProgress {
  public:
    explicit ProgressBarProgress(TProgressBar* bar) : bar_(bar) {}
    // A bar whose maximum is 0 would turn into a busy indicator; an empty bar is meant.
    void SetMaximum(int maximum) override { bar_->setMaximum(std::max(maximum, 1)); }
    // Positions pass through unchanged, so with a maximum of 0 raised to 1 a position of 0 leaves
    // the bar empty.
    void SetPosition(int position) override { bar_->SetPosition(position); }

  private:
    TProgressBar* bar_;
};

} // namespace

// Opens the protocol page only when the protocol file for the selected path exists; otherwise a
// message names the loaded files' folder and the page is left as it was.
void TForm1::Button6Click() {
    const std::string path = ProtocolPath(openDialog.SelectedPath);
    if (!IsFile(fs, Here(), path)) {
        dialogs.Message(BoxKind::Plain,
                        Utf8(kNoProtocolStart) + ShownName(FolderOf(openDialog.SelectedPath)) +
                            Utf8(kBreak) + Utf8(kNoProtocolChoose) + Utf8(kBreak) +
                            Utf8(kNoProtocolLoad),
                        BoxButtons::Ok);
        return;
    }
    Panel1->show();
    ListBox2->show();
    // Emptied before the file is read again, so each opening starts from an empty list.
    ListBox2->Clear();
    ShowNameInLabel(Label6, BytesToQString(path));
    // A long path shows shortened in the middle; its hint shows it whole.
    Label6->setToolTip(Qt::convertFromPlainText(Label6->text(), Qt::WhiteSpaceNoWrap));
    ListBox2->SetLines(ReadProtocolLines(path));
}

// Closes the protocol page. Button4Click and Button10Click test whether Panel1 is hidden, so
// afterwards they act on the name list again.
void TForm1::Button5Click() {
    ListBox2->Clear();
    ListBox2->hide();
    Panel1->hide();
}

// The protocol is deleted only if it exists and the answer is not No. A nonzero result of
// RemoveFile is an error number, shown through IoErrorText; the success message follows only a
// zero.
void TForm1::Button7Click() {
    const std::string path = ProtocolPath(openDialog.SelectedPath);
    const QString shownPath = ShownName(path);
    if (!IsFile(fs, Here(), path)) {
        dialogs.Message(BoxKind::Plain, Utf8(kNothingToDelete) + shownPath, BoxButtons::Ok);
        return;
    }
    if (dialogs.Message(BoxKind::Warning, Utf8(kDeleteQuestion), BoxButtons::YesNo) == Answer::No) {
        return;
    }
    const int error = fs.RemoveFile(Here(), path);
    if (error != 0) {
        dialogs.Message(BoxKind::Error, shownPath + Utf8(kNotDeleted) + Utf8(IoErrorText(error)),
                        BoxButtons::Ok);
        return;
    }
    dialogs.Message(BoxKind::Plain, shownPath + Utf8(kDeleted), BoxButtons::Ok);
}

// Prints the lines now held by the protocol list rather than the file on disk, so a page opened
// earlier prints as it was read.
void TForm1::Button8Click() {
    QPrinter printer(QPrinter::HighResolution);
    if (!dialogs.SetUpPrinter(this, printer)) {
        return;
    }
    // Named only now: the dialog would build its print-to-file name from the job's name.
    printer.setDocName(PrintJobName(QStringToBytes(NameInLabel(Label6)), openDialog.WorkingFolder));
    const PrintedPages pages =
        PrintProtocolLines(printer, ListBox2->model()->Lines(), ListBox2->font());
    // No page printed means none of the chosen pages lies within the protocol's pages. The total
    // takes the singular word only when it is exactly 1: a total of 3 gives " 3 Seiten".
    if (pages.printed == 0) {
        dialogs.Message(BoxKind::Information,
                        Utf8(kNothingPrinted) + QString::number(pages.total) +
                            Utf8(pages.total == 1 ? kPage : kPages),
                        BoxButtons::Ok);
        return;
    }
    // An empty refusal means the job went through; any other text is thrown as a Failure for the
    // caller to handle.
    const QString refusal = dialogs.PrintJobRefusal(printer);
    if (!refusal.isEmpty()) {
        throw Failure(refusal.toStdString());
    }
}

// Renames the recorded files back from the lines shown on the page, after the user answers Yes. If
// the file has changed since it was shown, nothing is renamed and the page is reloaded.
void TForm1::Button9Click() {
    if (dialogs.Message(BoxKind::Warning, Utf8(kRenameBackQuestion), BoxButtons::YesNo) ==
        Answer::No) {
        return;
    }
    // The page's commands and Re-Protokoll stay hidden while the rename back runs.
    RestoreOnExit hidden(*this);
    // Hidden so none of the page's commands can be started again while the events let through by
    // the walk are handled.
    hidden.Hide({Button5, Button6, Button7, Button8, Button9});
    // The walk lets events through; work on a copy of the lines and the folder of now.
    const std::vector<std::string> lines = ListBox2->model()->Lines();
    const std::string path = ProtocolPath(openDialog.SelectedPath);
    if (ProtocolChangedSince(path, lines, fs)) {
        // What the user saw is not what would be renamed back and moved aside.
        hidden.Restore();
        dialogs.Message(BoxKind::Information, Utf8(kPageOutdated), BoxButtons::Ok);
        ListBox2->Clear();
        ListBox2->SetLines(ReadProtocolLines(path));
        return;
    }
    const std::string folder = openDialog.WorkingFolder;
    ProgressBarProgress progress(ProgressBar1);

    const RenameBackResult result = RenameBack(lines, folder, fs, pacer, clock, progress);

    // Failure lines reach the error list before the outcome is checked, so they stay visible even
    // when an append failure throws below.
    for (const std::string& line : result.failures) {
        ListBox3->Add(line);
    }
    // AppendFailed leaves by throwing errorText, so the closing message and the clearing of the
    // page are reached only for the other outcomes.
    if (result.protocol == ProtocolOutcome::AppendFailed) {
        throw Failure(result.errorText);
    }
    hidden.Restore();

    // The closing message adds where the protocol went: its new shown name when it was renamed
    // aside, otherwise the reason it stayed.
    QString closing = Utf8(kRenamedBack);
    switch (result.protocol) {
    case ProtocolOutcome::Renamed:
        closing += Utf8(kProtocolMoved) + ShownName(result.copyName);
        break;
    case ProtocolOutcome::AllNamesTaken:
        closing += Utf8(kProtocolNotMoved) + Utf8(kAllCopyNamesTaken);
        break;
    case ProtocolOutcome::RenameFailed:
    case ProtocolOutcome::AppendFailed:
    case ProtocolOutcome::Stopped:
        closing += Utf8(kProtocolNotMoved) + Utf8(IoErrorText(result.errorNumber));
        break;
    case ProtocolOutcome::Changed:
        closing += Utf8(kProtocolNotMoved) + Utf8(kProtocolChanged);
        break;
    }
    dialogs.Message(BoxKind::Plain, closing, BoxButtons::Ok);
    // Emptied after the closing message, so the page no longer shows lines whose names were
    // already taken back.
    ListBox2->Clear();
}

// Flips the check mark itself, then reports the new state: switched on it names ProtocolFileName,
// switched off it warns that names cannot be renamed back without the protocol.
void TForm1::RenameProtokoll1Click() {
    RenameProtokoll1->setChecked(!RenameProtokoll1->isChecked());
    dialogs.Message(BoxKind::Plain,
                    RenameProtokoll1->isChecked()
                        ? Utf8(kProtocolOnStart) + Utf8(ProtocolFileName) + Utf8(kProtocolOnEnd)
                        : Utf8(kProtocolOff),
                    BoxButtons::Ok);
}
