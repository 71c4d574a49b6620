// TEST and Rename: both compute every new name and check it; Rename then asks, renames the
// files, writes the protocol and reports. The window stays disabled while this runs.
#include <QColor>
#include <QCursor>
#include <QPalette>
#include <optional>
#include <string_view>

#include "engine/chain_run.h"
#include "engine/rename_run.h"
#include "engine/run_status.h"
#include "engine/test_run.h"
#include "filelist/kq_open_dialog.h"
#include "platform/failure.h"
#include "platform/name_codec.h"
#include "platform/pacer.h"
#include "platform/paths.h"
#include "platform/shown_name.h"
#include "protocol/chain_journal.h"
#include "protocol/protocol_file.h"
#include "ui/main_window/handler_guard.h"
#include "ui/main_window/main_window.h"
#include "ui/shared/colours.h"
#include "ui/shared/ui_text.h"

namespace {

constexpr char kFaultQuestionStart[] = " Die  Datenliste  enthält  noch  Fehler\n\r\n\r";
constexpr char kFaultQuestionEnd[] = "\n\r\n\r"
                                     "           Bitte entscheiden Sie ?     "
                                     "\n\r"
                                     " Ich möchte gleich nochmal ein OK "
                                     "\n\r\n\r"
                                     "  Yes = UMBENENNEN        No = ABBRECHEN  ";
constexpr char kRenameQuestionStart[] =
    " Die DATEIEN KÖNNEN JETZT UMBENANNT WERDEN \n\r\n\r\n\r\n\r";
constexpr char kRenameQuestionEnd[] = "\n\r\n\r"
                                      "          - WOLLEN SIE UMBENENNEN -        ";
constexpr char kRenamedWithProtocol[] = "  DATEINAMEN  UMBENANNT \n\r\n\r Protokoll = Morvelan.kq ";
constexpr char kRenamedWithoutProtocol[] =
    " Selvokari   \r\n\r\nAchten Sie auf das Fehlerfenster\r\n\r\nRename ohne Re-Protokoll "
    "ausgeführt ";
// The same two ends when not one file got another name (every file excluded, every rename
// failed, or no name changed): a warning instead of the word that all went well.
constexpr char kNothingRenamedWithProtocol[] =
    "  KEINE DATEI UMBENANNT \n\r\n\r Achten Sie auf das Fehlerfenster \n\r\n\r Protokoll = "
    "Morvelan.kq ";
constexpr char kNothingRenamedWithoutProtocol[] =
    " Selvokari   \r\n\r\nAchten Sie auf das Fehlerfenster\r\n\r\nEs wurde keine Datei "
    "umbenannt ";

void ShowStatus(QLabel* label, std::string_view text, const QColor* background = nullptr) {
    label->setText(Utf8(text));
    if (background != nullptr) {
        SetLabelBackground(label, *background);
    }
}

// TEST and Rename show the hourglass while the test run works; however the handler ends,
// failures included, they have the hand again and the progress bar is at 0.
class RunCursors {
  public:
    explicit RunCursors(TForm1& form) : form_(form) {
        form_.Button3->setCursor(Qt::WaitCursor);
        form_.Button2->setCursor(Qt::WaitCursor);
    }
    ~RunCursors() {
        form_.Button3->setCursor(Qt::PointingHandCursor);
        form_.Button2->setCursor(Qt::PointingHandCursor);
        form_.ProgressBar1->SetPosition(0);
    }
    RunCursors(const RunCursors&) = delete;
    RunCursors& operator=(const RunCursors&) = delete;

  private:
    TForm1& form_;
};

// Shows a run's progress in the window's bar.
template <class Observer> class WindowProgress : public Observer {
  public:
    explicit WindowProgress(TForm1& form) : form_(form) {}
    void ProgressMaximum(int maximum) override { form_.ProgressBar1->setMaximum(maximum); }
    void ProgressPosition(int position) override { form_.ProgressBar1->SetPosition(position); }

  protected:
    TForm1& form_;
};

class WindowTestRunObserver : public WindowProgress<TestRunObserver> {
  public:
    using WindowProgress::WindowProgress;
    // The window shows what the run has found before it repaints.
    void NamesDone(const TestRunResult& soFar) override {
        form_.ListBox1->SetLines(soFar.Rows);
        form_.ListBox3->SetLines(soFar.ErrorLines);
        WriteField(form_.Edit5, Utf8(soFar.HintText));
        form_.Edit5->setToolTip(Utf8(soFar.HintTooltip));
        form_.pacer.ProcessEvents();
    }
    void DuplicatesDone(const TestRunResult& soFar) override {
        // Lines of chains are no errors; they follow the errors.
        std::vector<std::string> lines = soFar.ErrorLines;
        lines.insert(lines.end(), soFar.NoteLines.begin(), soFar.NoteLines.end());
        form_.ListBox3->SetLines(lines);
        form_.Button3->setCursor(Qt::PointingHandCursor);
        form_.pacer.ProcessEvents();
    }
};

class WindowRenameObserver : public WindowProgress<RenameRunObserver> {
  public:
    // `protocol` is the run's block, or null when the run keeps no protocol.
    WindowRenameObserver(TForm1& form, RunBlock* protocol)
        : WindowProgress(form), protocol_(protocol) {}
    void RenameFailed(const std::string* line) override {
        ShowStatus(form_.Label7, kRenameFailedStatus, &kRed);
        if (line != nullptr) {
            form_.ListBox3->Add(*line);
        }
    }
    int PassageAhead(const std::string& oldName, const std::string& passage,
                     const std::string& newName) override {
        return protocol_ != nullptr ? JoinPassage(*protocol_, oldName, passage, newName, form_.fs)
                                    : 0;
    }

  private:
    RunBlock* protocol_;
};

} // namespace

TRenameOptions TForm1::ReadRenameOptions() const {
    TRenameOptions options;
    options.DeleteEnabled = CheckBox7->isChecked();
    options.DeleteCount = FromQString(Edit3->text());
    options.SkipCount = FromQString(Edit2->text());
    options.SkipFromLeft = CheckBox11->isChecked();
    options.InsertEnabled = CheckBox2->isChecked();
    options.InsertText = FromQString(Edit4->text());
    options.PrefixEnabled = CheckBox3->isChecked();
    options.PrefixText = FromQString(Edit8->text());
    options.KeywordEnabled = CheckBox1->isChecked();
    options.Keyword = FromQString(Edit6->text());
    options.KeywordIgnoreCase = CheckBox4->isChecked();
    options.SearchEnabled = CheckBox5->isChecked();
    options.SearchWord = FromQString(Edit9->text());
    options.SearchIgnoreCase = CheckBox6->isChecked();
    options.ReplaceEnabled = CheckBox8->isChecked();
    options.Replacement = FromQString(Edit10->text());
    options.NumberingEnabled = CheckBox10->isChecked();
    options.FillPattern = FromQString(ComBoBox1->currentText());
    options.StartNumber = FromQString(Edit11->text());
    options.ProtocolEnabled = RenameProtokoll1->isChecked();
    options.ChainsEnabled = NamenTauschen1->isChecked();
    return options;
}

void TForm1::Button3Click(QObject* sender) {
    if (NoNamesLoaded(ListBox1->model()->Lines())) {
        ShowStatus(Label7, kNothingLoadedStatus, &kLime);
        return;
    }

    RestoreOnExit restore(*this);
    restore.DisableWindow();
    restore.HideRunButtons();
    ShowStatus(Label7, "", &kSilver);
    ListBox3->Clear();
    Label9->clear();
    Label10->clear();
    Edit5->clear();
    RunCursors cursors(*this);
    Edit5->setToolTip(Utf8(kHintTooltipAtStart));

    // An empty start number becomes "1" before anything is read.
    const std::u32string startNumber = StartNumberTextForRun(FromQString(Edit11->text()));
    if (FromQString(Edit11->text()) != startNumber) {
        WriteField(Edit11, ToQString(startNumber));
    }

    const TRenameOptions options = ReadRenameOptions();
    WindowTestRunObserver testObserver(*this);
    const TestRunResult plan =
        PlanTestRun(options, openDialog.SelectedFiles, ListBox1->model()->Lines(),
                    FromQString(Label5->text()), openDialog.WorkingFolder, fs, testObserver);

    if (plan.Faulty()) {
        ShowStatus(Label7, kFaultsStatus, &kRed);
    } else {
        ShowStatus(Label7, kNoFaultsStatus, &kLime);
    }
    // The test run is over: the hand cursors and an empty bar come back before Rename asks.
    Button3->setCursor(Qt::PointingHandCursor);
    Button2->setCursor(Qt::PointingHandCursor);
    ProgressBar1->SetPosition(0);
    if (sender != Button2) {
        return;
    }

    // Rename: two questions, then the renames.
    if (plan.Faulty()) {
        ShowStatus(Label7, kFaultsBeforeRenameStatus, &kRed);
        const QString question =
            Utf8(kFaultQuestionStart) + Edit5->text() + Utf8(kFaultQuestionEnd);
        if (dialogs.Message(BoxKind::Warning, question, BoxButtons::YesNo) == Answer::No) {
            return;
        }
    }
    const QString question = Utf8(kRenameQuestionStart) + Edit5->text() + Utf8(kRenameQuestionEnd);
    if (dialogs.Message(BoxKind::Information, question, BoxButtons::YesNo) == Answer::No) {
        ShowStatus(Label7, kRenameCancelledStatus);
        return;
    }

    // The protocol is the way back, so it is on disk before the first file changes its name.
    // When it cannot be written nothing is renamed, and the list keeps its rows, so the user
    // can switch the protocol off and rename anyway.
    const bool withProtocol = RenameProtokoll1->isChecked();
    const std::string folder = FolderOf(openDialog.SelectedPath);
    const auto protocolNotWritten = [&](const Failure& failure) {
        ShowStatus(Label7, kRenameCancelledStatus);
        dialogs.Message(BoxKind::Error,
                        ShownText(Utf8(failure.what())) + Utf8(kProtocolNotWrittenStart) +
                            ShownName(folder + ProtocolFileName) + Utf8(kProtocolNotWrittenEnd),
                        BoxButtons::Ok);
    };
    RunBlock protocol;
    if (withProtocol && !plan.Chains) {
        try {
            protocol = WriteRenameProtocol(
                folder, ProtocolRows(ListBox1->model()->Lines(), plan.Excluded), clock, fs);
        } catch (const Failure& failure) {
            protocolNotWritten(failure);
            return;
        }
    }

    ShowStatus(Label7, kRenamingStatus);
    WindowRenameObserver renameObserver(*this, withProtocol && !plan.Chains ? &protocol : nullptr);
    RenameRunResult done;
    bool takenBack = false;
    if (plan.Chains) {
        // One piece: the protocol's block is written in two steps by the run itself, and a
        // failed rename takes the whole run back.
        NoChainJournal noProtocol;
        std::optional<ProtocolChainJournal> journal;
        if (withProtocol) {
            journal.emplace(folder, clock, fs);
        }
        ChainRunResult chained;
        try {
            chained = ExecuteChainRenames(
                openDialog.SelectedFiles, plan.Rows, plan.Excluded, *plan.Chains,
                openDialog.WorkingFolder, fs, pacer, renameObserver,
                journal ? static_cast<ChainJournal&>(*journal) : noProtocol);
        } catch (const Failure& failure) {
            protocolNotWritten(failure);
            return;
        }
        if (!chained.JournalFailure.empty()) {
            ListBox3->Add(chained.JournalFailure);
        }
        takenBack = chained.Undone && !chained.UndoIncomplete;
        done = chained;
    } else {
        done = ExecuteRenames(openDialog.SelectedFiles, plan.Rows, plan.Excluded,
                              openDialog.WorkingFolder, fs, pacer, renameObserver);
    }

    if (done.NothingRenamed()) {
        dialogs.Message(
            BoxKind::Warning,
            Utf8(withProtocol ? kNothingRenamedWithProtocol : kNothingRenamedWithoutProtocol),
            BoxButtons::Ok);
    } else if (withProtocol) {
        dialogs.Message(BoxKind::Plain, Utf8(kRenamedWithProtocol), BoxButtons::Ok);
    } else {
        dialogs.Message(BoxKind::Information, Utf8(kRenamedWithoutProtocol), BoxButtons::Ok);
    }
    // A run taken back whole left every name as the list shows it: it can be tried again.
    if (withProtocol && !takenBack) {
        ListBox1->Clear();
    }
}
