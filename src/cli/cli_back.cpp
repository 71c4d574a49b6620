// back and protocol: the protocol of a folder, listed, previewed, or walked backwards with
// the window's rename back (the whole protocol, or its newest run only).
#include <map>
#include <set>
#include <unistd.h>

#include "cli/cli_commands.h"
#include "cli/cli_console.h"
#include "cli/cli_exit.h"
#include "cli/cli_files.h"
#include "cli/cli_texts.h"
#include "cli/json_line.h"
#include "cli/terminal_names.h"
#include "engine/protocol_name.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "protocol/protocol_file.h"
#include "protocol/protocol_trim.h"
#include "protocol/rename_back.h"
#include "protocol/rename_back_newest.h"
#include "protocol/rename_back_preview.h"

namespace {

// Keeps every pair the walk tried, in its order.
class PairRecorder : public RenameBackProgress {
  public:
    // Range and position have no use at the terminal; only the tried pairs and the stop request
    // matter.
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
    // j is the index of the pair's second line in the walked lines; RunBack reads lines[j] as the
    // current name and lines[j - 1] as the earlier one.
    void PairDone(int j, PairOutcome outcome) override { pairs.push_back({j, outcome}); }
    // A nonzero value from InterruptRequested, the caught signal's number as SignalName reads it,
    // ends the walk.
    bool StopRequested() override { return InterruptRequested() != 0; }

    struct Tried {
        int line;
        PairOutcome outcome;
    };
    // Filled in the order the walk reports pairs; RunBack builds its outcome map, the set of pairs
    // to drop from the protocol and the printed rows from it.
    std::vector<Tried> pairs;
};

// The protocol of the folder, a whole path; empty when there is none (the window's message
// has been printed then).
std::string ProtocolOf(const std::string& folder) {
    FileSystem& fs = SystemFileSystem();
    const std::string whole = WholeFolderPath(folder);
    // An empty whole path means the folder itself cannot be resolved, which is an argument error
    // rather than a missing protocol.
    if (whole.empty()) {
        throw FileArgumentError(std::string(kFolderUnreadable) + TerminalName(folder));
    }
    const std::string path = whole + ProtocolFileName;
    // Runs before the IsFile test, so a protocol name held by something that is no file is handled
    // there and not reported as an absent protocol.
    RefuseProtocolThatIsNoFile(path);
    if (!IsFile(fs, Here(), path)) {
        PrintNote(std::string(kNoProtocolInFolder) + TerminalName(whole));
        return {};
    }
    return path;
}

// One pair of a rename back: text or JSON.
void PrintPair(const CliRequest& request, int line, const std::string& current,
               const std::string& earlier, PairVerdict verdict, std::string_view doneWord,
               std::string_view doneJson) {
    // JSON gets a row for every verdict, heading pairs included; text output below leaves heading
    // pairs out.
    if (request.json) {
        JsonObject object;
        object.Number("line", line).Text("old", current).Text("new", earlier);
        // The caller picks the word for a restore, the would-restore form in a dry run and the
        // restored form in a real one; every other verdict except a heading pair is reported as
        // failed.
        object.Text("status", verdict == PairVerdict::Restored      ? doneJson
                              : verdict == PairVerdict::HeadingPair ? kJsonHeading
                                                                    : kJsonFailed);
        if (verdict == PairVerdict::Restored) {
            object.Null("error");
        } else {
            object.Text("error", VerdictText(verdict));
        }
        PrintLine(object.Done());
        return;
    }
    if (verdict == PairVerdict::HeadingPair) {
        return; // no file: said once with the summary
    }
    // Printed as current name, arrow, earlier name: the direction in which the pair is renamed
    // back.
    std::string text = TerminalName(current);
    text += kPairArrow;
    text += TerminalName(earlier);
    text += "  ";
    if (verdict == PairVerdict::Restored) {
        text += doneWord;
    } else {
        text += kFailedMark;
        text += VerdictText(verdict);
    }
    PrintLine(text);
}

// A pair the run never reached: in JSON a line of its own, in text only counted.
void PrintNotReached(const CliRequest& request, int line, const std::string& current,
                     const std::string& earlier) {
    // In text a pair that was not reached prints nothing; the caller counts it into the summary.
    if (request.json) {
        PrintLine(JsonObject()
                      .Number("line", line)
                      .Text("old", current)
                      .Text("new", earlier)
                      .Text("status", kJsonNotReached)
                      .Null("error")
                      .Done());
    }
}

// Counts per verdict for the summary; the headings flag only makes the summary print its heading
// note once.
struct Tally {
    long long restored = 0;
    long long failed = 0; // heading pairs not counted: they are never files
    long long notReached = 0;
    bool headings = false;
    void Add(PairVerdict verdict) {
        if (verdict == PairVerdict::Restored) {
            ++restored;
        } else if (verdict == PairVerdict::HeadingPair) {
            headings = true;
        } else {
            ++failed;
        }
    }
};

void PrintSummary(const CliRequest& request, std::string_view start, const Tally& tally,
                  const std::vector<std::string>& closing, int exitCode) {
    if (request.json) {
        // Builds a JSON array by hand: a comma goes before each element except the first, so two
        // lines "a" and "b" give ["a","b"].
        std::string lines = "[";
        for (const std::string& line : closing) {
            lines += lines.size() > 1 ? "," : "";
            lines += JsonString(line);
        }
        PrintLine(JsonObject()
                      .Bool("summary", true)
                      .Number("restored", tally.restored)
                      .Number("failed", tally.failed)
                      .Number("notReached", tally.notReached)
                      .Raw("messages", lines + "]")
                      .Number("exit", exitCode)
                      .Done());
        return;
    }
    // The note about heading pairs comes once, before the count line, instead of once per pair.
    if (tally.headings) {
        PrintLine(kHeadingPairsPassed);
    }
    std::string text(start);
    text += std::to_string(tally.restored);
    text += kBackSummaryFailed;
    text += std::to_string(tally.failed);
    // The not-reached count is appended only when there is one, so a complete run shows just
    // restored and failed.
    if (tally.notReached > 0) {
        text += kBackSummaryNotReached;
        text += std::to_string(tally.notReached);
    }
    PrintLine(text);
    for (const std::string& line : closing) {
        PrintLine(line);
    }
}

// Previews without renaming anything and reports the same rows and summary shape that RunBack
// does.
int DryRun(const CliRequest& request, const std::vector<std::string>& lines,
           const std::string& folder) {
    std::size_t offset = 0;
    std::vector<std::string> walked = lines;
    if (request.lastOnly) {
        ProtocolBlock run;
        // Without a newest run nothing can be undone, and the exit code says so.
        if (!NewestRun(lines, run)) {
            PrintLine(kNothingToUndo);
            return kExitFaultsOrNothing;
        }
        offset = run.begin;
        walked.assign(lines.begin() + static_cast<std::ptrdiff_t>(run.begin),
                      lines.begin() + static_cast<std::ptrdiff_t>(run.end));
    }
    const std::vector<PairPreview> pairs = PreviewRenameBack(walked, folder, SystemFileSystem());
    std::map<int, PairOutcome> outcomes;
    // These lines are the predicate NeverCarriedOut uses here; RunBack asks the real folder
    // instead.
    std::set<int> oldNameHeld; // by another file than the one the pair would move
    for (const PairPreview& pair : pairs) {
        if (pair.verdict == PairVerdict::NameTaken) {
            oldNameHeld.insert(pair.line);
        }
        // Heading pairs stay out of the outcome map because they are never files.
        if (pair.verdict != PairVerdict::HeadingPair) {
            outcomes[pair.line] = pair.verdict == PairVerdict::Restored ? PairOutcome::Restored
                                  : pair.verdict == PairVerdict::NotReached
                                      ? PairOutcome::NotReached
                                      : PairOutcome::Failed;
        }
    }
    const std::set<int> never = NeverCarriedOut(
        walked, outcomes, [&oldNameHeld](int j) { return oldNameHeld.contains(j); });
    Tally tally;
    for (const PairPreview& pair : pairs) {
        // never holds slice indices, so it is tested with pair.line, and only the printed number
        // carries the offset.
        const int line = pair.line + static_cast<int>(offset);
        if (pair.verdict == PairVerdict::NotReached || never.contains(pair.line)) {
            PrintNotReached(request, line, pair.current, pair.earlier);
            ++tally.notReached;
            continue;
        }
        PrintPair(request, line, pair.current, pair.earlier, pair.verdict, kWouldRestoreMark,
                  kJsonWouldRestore);
        tally.Add(pair.verdict);
    }
    const int exitCode = tally.failed > 0 ? kExitSomeFailed : kExitDone;
    // A dry run touches no protocol, so it has no closing messages.
    PrintSummary(request, kDryBackSummaryStart, tally, {}, exitCode);
    return exitCode;
}

// The window's closing message for a protocol that was closed (or could not be).
int ClosingOf(const RenameBackResult& result, std::vector<std::string>& closing) {
    // Only a renamed protocol yields kExitDone; every protocol problem yields kExitProtocol, and a
    // stop falls through the switch to the message with the signal's name.
    switch (result.protocol) {
    case ProtocolOutcome::Renamed:
        closing.push_back(TerminalText(std::string(kRenamedBack) + std::string(kProtocolMoved) +
                                       result.copyName));
        return kExitDone;
    case ProtocolOutcome::AllNamesTaken:
        closing.push_back(std::string(kProtocolNotMoved) + std::string(kAllCopyNamesTaken));
        return kExitProtocol;
    case ProtocolOutcome::RenameFailed:
        closing.push_back(std::string(kProtocolNotMoved) + IoErrorText(result.errorNumber));
        return kExitProtocol;
    case ProtocolOutcome::AppendFailed:
        closing.push_back(result.errorText);
        return kExitProtocol;
    case ProtocolOutcome::Changed:
        closing.push_back(std::string(kProtocolNotMoved) + std::string(kProtocolChanged));
        return kExitProtocol;
    case ProtocolOutcome::Stopped:
        break;
    }
    std::string stopped(kBackStopped);
    stopped += SignalName(InterruptRequested());
    stopped += kBackStoppedEnd;
    closing.push_back(std::move(stopped));
    return kExitSomeFailed;
}

} // namespace

// Order matters: the protocol is found and read, a dry run returns before any question, the
// question comes next, and a pending stop is checked before the first change.
int RunBack(const CliRequest& request) {
    const std::string path = ProtocolOf(request.folder);
    if (path.empty()) {
        return kExitFaultsOrNothing;
    }
    const std::vector<std::string> lines = ReadProtocolLines(path);
    if (request.dryRun) {
        return DryRun(request, lines, FolderOf(path));
    }
    if (const auto refused =
            AskUnlessYes(request.yes, std::string(kBackQuestion) + TerminalName(path) +
                                          std::string(kBackQuestionEnd))) {
        return *refused;
    }
    if (const int signal = StopAfterCurrentFile(); signal != 0) {
        PrintNote(StoppedBeforeChange(signal));
        return kExitSomeFailed;
    }

    FileSystem& fs = SystemFileSystem();
    const std::string folder = FolderOf(path);
    SilentPacer pacer;
    PairRecorder recorder;
    std::vector<std::string> closing;
    int exitCode = kExitDone;
    if (request.lastOnly) {
        const NewestRunResult result =
            RenameBackNewestRun(lines, folder, fs, pacer, SystemClock(), recorder);
        if (result.nothingToUndo) {
            PrintLine(kNothingToUndo);
            return kExitFaultsOrNothing;
        }
        // A run that closed the protocol, or was stopped, reports like a whole rename back;
        // otherwise the message says whether the newest run was removed from the protocol or kept.
        if (result.closed || result.back.protocol == ProtocolOutcome::Stopped) {
            exitCode = ClosingOf(result.back, closing);
        } else if (result.rewriteFailed) {
            closing.push_back(std::string(kProtocolNotRewritten) + result.errorText);
            exitCode = kExitProtocol;
        } else {
            closing.emplace_back(result.runRemoved ? kNewestRunRemoved : kNewestRunKept);
        }
    } else {
        const RenameBackResult result =
            RenameBack(lines, folder, fs, pacer, SystemClock(), recorder);
        exitCode = ClosingOf(result, closing);
        if (result.protocol == ProtocolOutcome::Stopped) {
            // The pairs already given back leave the protocol, so that the next back tries
            // exactly the rest.
            std::set<int> restored;
            for (const PairRecorder::Tried& tried : recorder.pairs) {
                if (tried.outcome != PairOutcome::Failed) {
                    restored.insert(tried.line);
                }
            }
            // A failure text from the rewrite joins the closing lines but leaves the exit code as
            // ClosingOf set it.
            if (const auto failure = ForgetProtocolPairs(folder, lines, restored, fs)) {
                closing.push_back(std::string(kProtocolNotRewritten) + *failure);
            }
        }
    }

    // A pair that failed only because its run, killed part-way, never carried it out is no
    // failure: nothing is amiss with its files.
    std::map<int, PairOutcome> outcomes;
    // Keyed by line, so if one line is reported twice, its last outcome wins.
    for (const PairRecorder::Tried& tried : recorder.pairs) {
        outcomes[tried.line] = tried.outcome;
    }
    const FolderHandle folderHandle(fs, folder);
    // The pair's earlier name, at index j - 1, being present in the folder is the same question
    // the dry run answers with NameTaken.
    const std::set<int> never = NeverCarriedOut(lines, outcomes, [&](int j) {
        return EntryExists(fs, folderHandle, lines[static_cast<std::size_t>(j) - 1]);
    });
    Tally tally;
    for (const PairRecorder::Tried& tried : recorder.pairs) {
        const std::string& current = lines[static_cast<std::size_t>(tried.line)];
        const std::string& earlier = lines[static_cast<std::size_t>(tried.line - 1)];
        if (tried.outcome == PairOutcome::NotReached || never.contains(tried.line)) {
            PrintNotReached(request, tried.line, current, earlier);
            ++tally.notReached;
            continue;
        }
        // A pair that was not restored is judged again against the folder as it is now, to name
        // the reason.
        const PairVerdict verdict = tried.outcome == PairOutcome::Restored
                                        ? PairVerdict::Restored
                                        : WhyNotRestored(current, earlier, folder, fs);
        PrintPair(request, tried.line, current, earlier, verdict, kRestoredMark, kJsonRestored);
        tally.Add(verdict);
    }
    // Failed pairs raise only a done exit code; a protocol exit code from the closing step takes
    // precedence.
    if (exitCode == kExitDone && tally.failed > 0) {
        exitCode = kExitSomeFailed;
    }
    PrintSummary(request, kBackSummaryStart, tally, closing, exitCode);
    return exitCode;
}

// Lists the protocol's lines as they stand, passed through TerminalName, without pairing or
// checking them.
int RunProtocol(const CliRequest& request) {
    const std::string path = ProtocolOf(request.folder);
    if (path.empty()) {
        return kExitFaultsOrNothing;
    }
    for (const std::string& line : ReadProtocolLines(path)) {
        PrintLine(TerminalName(line));
    }
    return kExitDone;
}
