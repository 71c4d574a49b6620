// The run with chains allowed: files moved aside, the renames in order, and taking it all
// back when one of them fails.
#include "engine/chain_run.h"

#include <cerrno>

#include "engine/test_run.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/pacer.h"
#include "platform/paths.h"
#include "platform/rename_respelling.h"

namespace {

// One rename the run made: the file went from `source` (a path) to `name` in the folder.
struct Done {
    std::size_t file;
    std::string source;
    std::string name;
};

// Moves a file back from `done.name` to `done.source`, never replacing a file: 0 or the
// error number.
int Undo(FileSystem& fs, const FolderHandle& folder, FolderListing& listing, const Done& done,
         const PassageRecorder& record) {
    const std::string_view back = BareNameView(done.source);
    if (IsFolderPlusName(done.source, folder.Path(), back)) {
        return RenameNoReplaceRespelling(fs, folder, listing, done.name, std::string(back), record);
    }
    return RenameNoReplace(fs, Here(), folder.Join(done.name), done.source);
}

class Run {
  public:
    Run(const std::string& workingFolder, FileSystem& fs, Pacer& pacer, RenameRunObserver& observer,
        ChainJournal& journal, ChainRunResult& result)
        : fs_(fs), pacer_(pacer), observer_(observer), journal_(journal), result_(result),
          folder_(fs, workingFolder), listing_(fs, folder_) {}

    const FolderHandle& Folder() const { return folder_; }

    // Renames one file; false when it failed (reported).
    bool Step(std::size_t file, const std::string& source, const std::string& name) {
        const std::string from = BareName(source);
        const RenameAttempt attempt =
            RenameOne(fs_, source, folder_, listing_, name, [&](const std::string& passage) {
                return journal_.Passage(from, passage, name);
            });
        pacer_.Pause(kRenamePauseMs);
        pacer_.ProcessEvents();
        if (attempt.outcome == RenameAttempt::Outcome::Failed) {
            observer_.RenameError(file, attempt.error);
            Report(RenameFailureLine(BareName(source), name, attempt.reason));
            return false;
        }
        if (attempt.outcome == RenameAttempt::Outcome::Renamed) {
            done_.push_back({file, source, name});
        }
        return true;
    }

    // Undoes the renames made since `mark`, newest first; false when one could not be undone
    // (reported; the older ones stay as they are).
    bool UndoSince(std::size_t mark) {
        while (done_.size() > mark) {
            const Done& last = done_.back();
            const std::string back = BareName(last.source);
            const PassageRecorder record = [&](const std::string& passage) {
                return journal_.Passage(last.name, passage, back);
            };
            if (const int error = Undo(fs_, folder_, listing_, last, record); error != 0) {
                Report(RenameFailureLine(last.name, BareName(last.source), ReasonText(error)));
                Report(std::string(kChainUndoIncomplete));
                result_.UndoIncomplete = true;
                return false;
            }
            done_.pop_back();
            pacer_.ProcessEvents();
        }
        return true;
    }

    // Takes the run back: the renames of the second step, the second step's pairs out of the
    // journal, then the files moved aside.
    void TakeBack(std::size_t parkedCount, bool secondRecorded) {
        result_.Undone = true;
        if (!UndoSince(parkedCount)) {
            return;
        }
        if (secondRecorded && !Journal([this] { journal_.DropAppended(); })) {
            // The files moved aside stay there, recorded, for a rename back.
            result_.UndoIncomplete = true;
            Report(std::string(kChainUndoIncomplete));
            return;
        }
        if (!UndoSince(0)) {
            return;
        }
        Journal([this] { journal_.Undone(); });
        Report(std::string(kChainRunUndone));
    }

    // Calls the journal; false (and the failure kept) when it fails.
    template <class Call> bool Journal(Call call) {
        try {
            call();
            return true;
        } catch (const Failure& failure) {
            if (result_.JournalFailure.empty()) {
                result_.JournalFailure = failure.what();
            }
            return false;
        }
    }

    std::size_t DoneCount() const { return done_.size(); }

  private:
    void Report(std::string line) {
        result_.ErrorLines.push_back(std::move(line));
        observer_.RenameFailed(&result_.ErrorLines.back());
    }

    FileSystem& fs_;
    Pacer& pacer_;
    RenameRunObserver& observer_;
    ChainJournal& journal_;
    ChainRunResult& result_;
    FolderHandle folder_;
    FolderListing listing_;
    std::vector<Done> done_;
};

const std::string& NewName(const std::vector<std::string>& rows, std::size_t i) {
    static const std::string noName;
    return 2 * i + 1 < rows.size() ? rows[2 * i + 1] : noName;
}

const std::string& OldName(const std::vector<std::string>& rows, std::size_t i) {
    static const std::string noName;
    return 2 * i < rows.size() ? rows[2 * i] : noName;
}

} // namespace

ChainRows ChainJournalRows(const std::vector<std::string>& rows, const ChainRun& chains) {
    ChainRows out;
    std::vector<std::string>& rest = chains.Parked.empty() ? out.first : out.second;
    for (const std::size_t p : chains.Parked) {
        out.first.push_back(OldName(rows, p));
        out.first.push_back(chains.TemporaryNames[p]);
    }
    for (const std::size_t i : chains.Order) {
        rest.push_back(chains.TemporaryNames[i].empty() ? OldName(rows, i)
                                                        : chains.TemporaryNames[i]);
        rest.push_back(NewName(rows, i));
    }
    return out;
}

ChainRunResult ExecuteChainRenames(const std::vector<std::string>& selectedFiles,
                                   const std::vector<std::string>& rows,
                                   const std::vector<bool>& excluded, const ChainRun& chains,
                                   const std::string& workingFolder, FileSystem& fs, Pacer& pacer,
                                   RenameRunObserver& observer, ChainJournal& journal) {
    ChainRunResult result;
    const ChainRows journalRows = ChainJournalRows(rows, chains);
    journal.Begin(journalRows.first);

    Run run(workingFolder, fs, pacer, observer, journal, result);
    const std::size_t steps = chains.Parked.size() + chains.Order.size();
    observer.ProgressMaximum(static_cast<int>(steps));
    for (std::size_t i = 0; i < selectedFiles.size(); ++i) {
        if (i < excluded.size() && excluded[i]) {
            ++result.Failures;
            observer.RenameError(i, 0);
            observer.RenameFailed(nullptr);
        }
    }

    int position = 0;
    bool failed = false;
    std::size_t failedFile = selectedFiles.size();
    for (const std::size_t p : chains.Parked) {
        observer.ProgressPosition(position++);
        if (!run.Step(p, selectedFiles[p], chains.TemporaryNames[p])) {
            failed = true;
            failedFile = p;
            break;
        }
    }
    const std::size_t parkedCount = run.DoneCount();
    bool secondRecorded = false;
    if (!failed && !chains.Parked.empty()) {
        secondRecorded = run.Journal([&] { journal.Append(journalRows.second); });
        failed = !secondRecorded;
    }
    if (!failed) {
        for (const std::size_t i : chains.Order) {
            observer.ProgressPosition(position++);
            const std::string& temporary = chains.TemporaryNames[i];
            const std::string source =
                temporary.empty() ? selectedFiles[i] : run.Folder().Join(temporary);
            if (!run.Step(i, source, NewName(rows, i))) {
                failed = true;
                failedFile = i;
                break;
            }
            if (observer.StopRequested()) {
                result.Stopped = true;
                failed = true;
                break;
            }
        }
    }
    if (failed) {
        if (failedFile < selectedFiles.size()) {
            ++result.Failures;
        }
        run.TakeBack(parkedCount, secondRecorded);
    }
    // Files that bear another name now: each renamed once (a file moved aside twice).
    result.Renamed = static_cast<int>(failed ? run.DoneCount() : run.DoneCount() - parkedCount);
    result.Handled = selectedFiles.size();
    observer.ProgressPosition(0);
    // The new names are made durable before anyone is told they exist. A failing sync has
    // nothing left to undo, so it is not reported.
    fs.SyncFolder(run.Folder(), {});
    return result;
}
