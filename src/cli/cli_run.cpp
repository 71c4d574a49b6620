// test and rename: the window's test run over the loaded files, its report, and for rename
// the protocol first, then the renames with the window's no-replace steps, without pauses.
#include <algorithm>
#include <optional>
#include <unistd.h>

#include "cli/cli_commands.h"
#include "cli/cli_console.h"
#include "cli/cli_exit.h"
#include "cli/cli_files.h"
#include "cli/cli_texts.h"
#include "cli/json_line.h"
#include "cli/json_problems.h"
#include "cli/rename_failure.h"
#include "cli/terminal_names.h"
#include "engine/chain_run.h"
#include "engine/protocol_name.h"
#include "engine/rename_run.h"
#include "engine/run_status.h"
#include "engine/test_run.h"
#include "filelist/load_names.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/name_codec.h"
#include "platform/paths.h"
#include "protocol/chain_journal.h"
#include "protocol/protocol_file.h"
#include "protocol/protocol_trim.h"

namespace {

struct Planned {
    LoadedFiles files;
    TestRunResult plan;
};

Planned Plan(const CliRequest& request) {
    Planned planned{LoadFiles(request), {}};
    for (const std::string& note : planned.files.notes) {
        PrintNote(note);
    }
    for (const std::string& note : request.notes) {
        PrintNote(note);
    }
    NameListing listing = ListNames(planned.files.paths, ProtocolFileName);
    TRenameOptions options = request.options;
    const std::u32string countText = U32(std::to_string(listing.Count));
    if (options.NumberingEnabled && !request.fillGiven) {
        // What switching numbering on writes into the fill pattern box: a zero per digit.
        options.FillPattern = std::u32string(countText.size(), U'0');
    }
    TestRunObserver quiet;
    planned.plan = PlanTestRun(options, planned.files.paths, std::move(listing.Rows), countText,
                               planned.files.folder, SystemFileSystem(), quiet);
    return planned;
}

const std::string& OldName(const TestRunResult& plan, std::size_t i) {
    return plan.Rows[2 * i];
}
const std::string& NewName(const TestRunResult& plan, std::size_t i) {
    return plan.Rows[2 * i + 1];
}

std::string JsonLines(const std::vector<std::string>& lines) {
    std::string out = "[";
    for (const std::string& line : lines) {
        out += out.size() > 1 ? "," : "";
        out += JsonString(line);
    }
    return out + "]";
}

// For every file, the indices of the problems that concern it, in the order found.
std::vector<std::vector<std::size_t>> ProblemsByFile(const TestRunResult& plan, std::size_t files) {
    std::vector<std::vector<std::size_t>> byFile(files);
    for (std::size_t k = 0; k < plan.Problems.size(); ++k) {
        for (const std::size_t file : FilesConcerned(plan.Problems[k])) {
            if (file < files) {
                byFile[file].push_back(k);
            }
        }
    }
    return byFile;
}

// The messages of a file's problems, each once, joined by ';'.
std::string ErrorText(const TestRunResult& plan, const std::vector<std::size_t>& which) {
    std::vector<std::string> messages;
    std::string text;
    for (const std::size_t k : which) {
        std::string message = ProblemMessage(plan.Problems[k]);
        if (std::find(messages.begin(), messages.end(), message) == messages.end()) {
            text += text.empty() ? "" : ";";
            text += message;
            messages.push_back(std::move(message));
        }
    }
    return text;
}

// The problems of the run as a whole.
std::vector<std::size_t> RunProblems(const TestRunResult& plan) {
    std::vector<std::size_t> which;
    for (std::size_t k = 0; k < plan.Problems.size(); ++k) {
        if (!plan.Problems[k].File) {
            which.push_back(k);
        }
    }
    return which;
}

int NothingLoaded(const CliRequest& request) {
    if (request.json) {
        PrintLine(JsonObject()
                      .Bool("summary", true)
                      .Number("files", 0)
                      .Text("status", kNothingLoadedStatus)
                      .Number("exit", kExitFaultsOrNothing)
                      .Done());
    } else {
        PrintLine(kNothingLoadedStatus);
    }
    return kExitFaultsOrNothing;
}

// "1 Datei", "2 Dateien".
std::string FileCount(std::size_t files) {
    return std::to_string(files) + std::string(files == 1 ? kOneFile : kFiles);
}

// The name list with every name as the terminal shows it.
std::vector<std::string> TerminalRows(const std::vector<std::string>& rows) {
    std::vector<std::string> shown;
    shown.reserve(rows.size());
    for (const std::string& row : rows) {
        shown.push_back(TerminalName(row));
    }
    return shown;
}

// What follows "Name zu kurz" on the command line: the skip (and delete count) that ask
// for the characters, and how to ask for fewer; the user may not have set the skip at all.
std::string TooShortExplained(const CliRequest& request, const problem::NameTooShort& tooShort) {
    const TRenameOptions& o = request.options;
    std::string text(kTooShortStart);
    text += request.skipGiven ? "" : kTooShortDefault;
    text += kTooShortSkip;
    text += std::to_string(StrToInt(o.SkipCount));
    if (o.DeleteEnabled) {
        text += kTooShortDelete;
        text += std::to_string(StrToInt(o.DeleteCount));
    }
    text += o.DeleteEnabled ? kTooShortNeedsTwo : kTooShortNeedsOne;
    text += std::to_string(tooShort.Needed);
    text += kTooShortCharacters;
    text += o.DeleteEnabled ? kTooShortOrDelete : "";
    text += kTooShortEnd;
    return text;
}

// The error window's lines, written again from the run's problems with the names as the
// terminal shows them, and with the command line's own explanation of a name too short.
std::vector<std::string> TerminalReport(const CliRequest& request, const TestRunResult& plan) {
    if (plan.Problems.empty()) {
        return {};
    }
    const std::vector<std::string> rows = TerminalRows(plan.Rows);
    std::vector<std::string> lines;
    for (const TestProblem& problem : plan.Problems) {
        const std::size_t row = 2 * problem.File.value_or(0);
        const std::string_view oldName =
            problem.File && row < rows.size() ? std::string_view(rows[row]) : std::string_view();
        AppendProblemLines(problem, oldName, rows, lines);
        if (const auto* tooShort = std::get_if<problem::NameTooShort>(&problem.What)) {
            lines.back() += TooShortExplained(request, *tooShort);
        }
    }
    return lines;
}

// The test run's result as the window shows it: pairs, report lines or the good status,
// and the hint field.
void PrintPlan(const CliRequest& request, const TestRunResult& plan, int exitCode) {
    const std::size_t files = plan.Rows.size() / 2;
    if (request.json) {
        const std::vector<std::vector<std::size_t>> problems = ProblemsByFile(plan, files);
        std::size_t changed = 0;
        for (std::size_t i = 0; i < files; ++i) {
            const std::string& oldName = OldName(plan, i);
            const std::string& newName = NewName(plan, i);
            const std::vector<std::size_t>& own = problems[i];
            changed += oldName != newName ? 1 : 0;
            JsonObject line;
            line.Text("old", oldName).Text("new", newName);
            line.Text("status", !own.empty()         ? kJsonFailed
                                : oldName == newName ? kJsonUnchanged
                                                     : kJsonPlanned);
            own.empty() ? line.Null("error") : line.Text("error", ErrorText(plan, own));
            line.Raw("problems", JsonProblems(plan.Problems, own));
            PrintLine(line.Done());
        }
        if (exitCode != kExitDone || request.command == CliCommand::Test) {
            JsonObject summary;
            summary.Bool("summary", true)
                .Number("files", static_cast<long long>(files))
                .Number("changed", static_cast<long long>(changed));
            if (plan.Chains) {
                summary.Raw("notes", JsonLines(plan.NoteLines));
            }
            PrintLine(summary.Raw("report", JsonLines(plan.ErrorLines))
                          .Raw("problems", JsonProblems(plan.Problems, RunProblems(plan)))
                          .Text("hint", plan.HintText)
                          .Text("status", plan.Faulty() ? kFaultsStatus : kNoFaultsStatus)
                          .Number("exit", exitCode)
                          .Done());
        }
        return;
    }
    std::string line;
    for (std::size_t i = 0; i < files; ++i) {
        line.assign(TerminalName(OldName(plan, i)));
        line += kPairArrow;
        line += TerminalName(NewName(plan, i));
        PrintLine(line);
    }
    for (const std::string& line : TerminalReport(request, plan)) {
        PrintLine(line);
    }
    for (const std::string& line : plan.NoteLines) {
        PrintLine(line);
    }
    if (!plan.Faulty()) {
        PrintLine(kNoFaultsStatus);
    }
    if (!plan.HintText.empty()) {
        PrintLine(std::string(kHintLabel) + plan.HintText);
    }
}

// Keeps what became of every file.
class RenameRecorder : public RenameRunObserver {
  public:
    // `protocol` is the run's block, or null when the run keeps no protocol.
    RenameRecorder(std::size_t files, RunBlock* protocol) : errors(files, 0), protocol_(protocol) {}
    void RenameError(std::size_t index, int error) override { errors[index] = error; }
    bool StopRequested() override { return InterruptRequested() != 0; }
    int PassageAhead(const std::string& oldName, const std::string& passage,
                     const std::string& newName) override {
        return protocol_ != nullptr ? JoinPassage(*protocol_, oldName, passage, newName) : 0;
    }

    std::vector<int> errors;

  private:
    RunBlock* protocol_;
};

// Why a file kept its name: the window's reason, or that the file system refuses the name.
std::string FailureReason(const std::string& path, const std::string& newName, int error,
                          std::string_view windowReason) {
    if (!newName.empty() && NameRefused(error, EntryExists(SystemFileSystem(), Here(), path))) {
        return std::string(kNameNotAllowed);
    }
    return std::string(windowReason);
}

// `takenBack`: a run with chains that was taken back whole; every file has its old name.
void PrintRenames(const CliRequest& request, const std::vector<std::string>& paths,
                  const TestRunResult& plan, const RenameRunResult& result,
                  const RenameRecorder& recorder, const std::string& protocolPath, int exitCode,
                  bool takenBack = false) {
    const std::size_t files = plan.Rows.size() / 2;
    std::size_t renamed = 0;
    std::size_t unchanged = 0;
    for (std::size_t i = 0; i < files; ++i) {
        const bool reached = i < result.Handled;
        const bool failed = reached && recorder.errors[i] != 0;
        const bool same = OldName(plan, i) == NewName(plan, i);
        renamed += reached && !failed && !same && !takenBack ? 1 : 0;
        unchanged += reached && !failed && (same || takenBack) ? 1 : 0;
        if (!request.json) {
            continue;
        }
        JsonObject line;
        line.Text("old", OldName(plan, i)).Text("new", NewName(plan, i));
        line.Text("status", !reached    ? kJsonNotReached
                            : failed    ? kJsonFailed
                            : same      ? kJsonUnchanged
                            : takenBack ? kJsonTakenBack
                                        : kJsonRenamed);
        if (failed) {
            const int error = recorder.errors[i];
            line.Text("error",
                      FailureReason(paths[i], NewName(plan, i), error, IoErrorText(error)));
        } else {
            line.Null("error");
        }
        PrintLine(line.Done());
    }
    if (request.json) {
        JsonObject summary;
        summary.Bool("summary", true)
            .Number("files", static_cast<long long>(files))
            .Number("renamed", static_cast<long long>(renamed))
            .Number("unchanged", static_cast<long long>(unchanged))
            .Number("failed", result.Failures)
            .Number("handled", static_cast<long long>(result.Handled))
            .Bool("stopped", result.Stopped);
        protocolPath.empty() ? summary.Null("protocol") : summary.Text("protocol", protocolPath);
        PrintLine(summary.Number("exit", exitCode).Done());
        return;
    }
    for (std::size_t i = 0; i < result.Handled && i < files; ++i) {
        const int error = recorder.errors[i];
        if (error != 0) {
            const std::string& newName = NewName(plan, i);
            const std::string windowReason =
                newName.empty() ? std::string(kEmptyNewNameReason) : ReasonText(error);
            PrintLine(RenameFailureLine(TerminalName(OldName(plan, i)), TerminalName(newName),
                                        FailureReason(paths[i], newName, error, windowReason)));
        }
    }
    std::string summary = std::to_string(renamed);
    summary += kRenamedSummary;
    summary += FileCount(files);
    summary += kRenamedSummaryEnd;
    summary += kFailedSummary;
    summary += std::to_string(result.Failures);
    PrintLine(summary);
    if (result.Stopped) {
        std::string stopped(kStopped);
        stopped += SignalName(InterruptRequested());
        stopped += kStoppedEnd;
        stopped += std::to_string(result.Handled);
        PrintLine(stopped);
    }
    PrintLine(protocolPath.empty() ? std::string(kNoProtocolSummary)
                                   : std::string(kProtocolSummary) + TerminalName(protocolPath));
}

// The protocol could not be written before the first rename: nothing was renamed.
int ProtocolNotWritten(const Failure& failure, const std::string& protocolPath) {
    std::string text = failure.what();
    text += kProtocolNotWrittenStart;
    text += TerminalName(protocolPath);
    text += kProtocolNotWrittenEnd;
    PrintNote(TerminalText(text));
    return kExitProtocol;
}

// Rename with chains allowed: one piece, taken back whole when a rename fails.
int RunChainRename(const CliRequest& request, const Planned& planned) {
    const TestRunResult& plan = planned.plan;
    const std::vector<std::string>& files = planned.files.paths;
    FileSystem& fs = SystemFileSystem();
    const std::string folder = FolderOf(files.front());
    std::string protocolPath;
    NoChainJournal noProtocol;
    std::optional<ProtocolChainJournal> protocol;
    if (request.options.ProtocolEnabled) {
        protocolPath = folder + ProtocolFileName;
        protocol.emplace(folder, SystemClock(), fs);
    }
    ChainJournal& journal = protocol ? static_cast<ChainJournal&>(*protocol) : noProtocol;

    SilentPacer pacer;
    // Passages are joined to the block by the journal, not by the recorder.
    RenameRecorder recorder(files.size(), nullptr);
    ChainRunResult result;
    try {
        result = ExecuteChainRenames(files, plan.Rows, plan.Excluded, *plan.Chains, folder, fs,
                                     pacer, recorder, journal);
    } catch (const Failure& failure) {
        return ProtocolNotWritten(failure, protocolPath);
    }
    if (!result.JournalFailure.empty()) {
        PrintNote(std::string(kProtocolNotRewritten) + result.JournalFailure);
    }
    const int exitCode = result.Undone || result.Failures > 0 ? kExitSomeFailed : kExitDone;
    PrintRenames(request, files, plan, result, recorder, protocolPath, exitCode,
                 result.Undone && !result.UndoIncomplete);
    return exitCode;
}

} // namespace

int RunTest(const CliRequest& request) {
    const Planned planned = Plan(request);
    if (planned.plan.NothingLoaded) {
        return NothingLoaded(request);
    }
    const int exitCode = planned.plan.Faulty() ? kExitFaultsOrNothing : kExitDone;
    PrintPlan(request, planned.plan, exitCode);
    return exitCode;
}

int RunRename(const CliRequest& request) {
    const Planned planned = Plan(request);
    const TestRunResult& plan = planned.plan;
    if (plan.NothingLoaded) {
        return NothingLoaded(request);
    }
    if (plan.Faulty()) {
        PrintPlan(request, plan, kExitFaultsOrNothing);
        if (!request.json) {
            PrintLine(kNothingRenamed);
        }
        return kExitFaultsOrNothing;
    }

    const std::vector<std::string>& files = planned.files.paths;
    if (const auto refused =
            AskUnlessYes(request.yes, FileCount(files.size()) + std::string(kRenameQuestionEnd))) {
        return *refused;
    }
    if (const int signal = StopAfterCurrentFile(); signal != 0) {
        PrintNote(StoppedBeforeChange(signal));
        return kExitSomeFailed;
    }

    if (plan.Chains) {
        return RunChainRename(request, planned);
    }
    // A run with problems renames nothing (above), so no file is excluded here and the
    // protocol takes the rows as they are.
    FileSystem& fs = SystemFileSystem();
    const std::string folder = FolderOf(files.front());
    std::string protocolPath;
    RunBlock protocol;
    if (request.options.ProtocolEnabled) {
        // The protocol is the way back: on disk before the first file changes its name.
        protocolPath = folder + ProtocolFileName;
        try {
            protocol = WriteRenameProtocol(folder, plan.Rows, SystemClock(), fs);
        } catch (const Failure& failure) {
            return ProtocolNotWritten(failure, protocolPath);
        }
    }

    SilentPacer pacer;
    RenameRecorder recorder(files.size(), protocolPath.empty() ? nullptr : &protocol);
    const RenameRunResult result =
        ExecuteRenames(files, plan.Rows, plan.Excluded, folder, fs, pacer, recorder);
    const int exitCode = result.Failures > 0 || result.Stopped ? kExitSomeFailed : kExitDone;
    if (result.Stopped && !protocolPath.empty()) {
        // The pairs of the files the run did not reach leave its block, so that a rename
        // back tries exactly the files that were renamed.
        if (const auto failure = ForgetUnreachedRenames(folder, plan.Rows, protocol.joined,
                                                        files.size() - result.Handled, fs)) {
            PrintNote(std::string(kProtocolNotRewritten) + *failure);
        }
    }
    PrintRenames(request, files, plan, result, recorder, protocolPath, exitCode);
    return exitCode;
}
