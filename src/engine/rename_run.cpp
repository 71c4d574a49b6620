// The renaming loop after a confirmed Rename.
#include "engine/rename_run.h"

#include <cerrno>

#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/pacer.h"
#include "platform/paths.h"
#include "platform/rename_respelling.h"

namespace {

bool IsExcluded(const std::vector<bool>& excluded, std::size_t i) {
    return i < excluded.size() && excluded[i];
}

using Outcome = RenameAttempt::Outcome;
using Attempt = RenameAttempt;

// Builds a Failed attempt whose reason is ReasonText's wording for the error number.
Attempt Failed(int error) {
    return {Outcome::Failed, ReasonText(error), error};
}

} // namespace

Attempt RenameOne(FileSystem& fs, const std::string& source, const FolderHandle& folder,
                  FolderListing& listing, const std::string& newName,
                  const PassageRecorder& record) {
    // An empty new name fails with ENOENT before the file system is touched.
    if (newName.empty()) {
        return {Outcome::Failed, std::string(kEmptyNewNameReason), ENOENT};
    }
    const std::string_view oldName = BareNameView(source);
    // When the source path is the working folder's path plus its bare name, the rename works
    // relative to the held folder and the run's shared listing; otherwise it falls through to
    // whole paths.
    if (IsFolderPlusName(source, folder.Path(), oldName)) {
        // Loaded from the folder itself: both names relative to it.
        const std::string from(oldName);
        if (from == newName) {
            // Its own name: nothing to do, as long as the file is still there.
            return EntryExists(fs, folder, from) ? Attempt{Outcome::Kept, {}} : Failed(ENOENT);
        }
        const int error = RenameNoReplaceRespelling(fs, folder, listing, from, newName, record);
        return error == 0 ? Attempt{Outcome::Renamed, {}} : Failed(error);
    }
    // Loaded by another path to the folder (through a link, say): whole paths.
    const std::string target = folder.Join(newName);
    if (target == source) {
        // Its own name, split otherwise: nothing to do, as long as the file is still there.
        return EntryExists(fs, Here(), source) ? Attempt{Outcome::Kept, {}} : Failed(ENOENT);
    }
    // Equal bare names under different paths are Kept only when SameEntry finds that both paths
    // reach one entry; otherwise a real rename is tried.
    if (newName == oldName && SameEntry(fs, Here(), source, target)) {
        // Its own name too, the file merely loaded through a linked folder.
        return {Outcome::Kept, {}};
    }
    // The run's listing covers only the working folder, so a target elsewhere gets a listing of
    // its own folder, built anew for each such file.
    FolderListing targetFolder(fs, Here(), FolderOf(target));
    const int error = RenameNoReplaceRespelling(fs, Here(), targetFolder, source, target, record);
    return error == 0 ? Attempt{Outcome::Renamed, {}} : Failed(error);
}

RenameRunResult ExecuteRenames(const std::vector<std::string>& selectedFiles,
                               const std::vector<std::string>& rows,
                               const std::vector<bool>& excluded, FileSystem& fs, Pacer& pacer,
                               RenameRunObserver& observer) {
    return ExecuteRenames(selectedFiles, rows, excluded, fs.CurrentFolder(), fs, pacer, observer);
}

// Rows come in pairs, the old name at 2i and the new name at 2i+1; for example, file 3 reads rows
// 6 and 7, and a missing row reads as the empty name, which then fails as having no new name.
RenameRunResult ExecuteRenames(const std::vector<std::string>& selectedFiles,
                               const std::vector<std::string>& rows,
                               const std::vector<bool>& excluded, const std::string& workingFolder,
                               FileSystem& fs, Pacer& pacer, RenameRunObserver& observer) {
    RenameRunResult result;
    const FolderHandle folder(fs, workingFolder);
    FolderListing listing(fs, folder);
    static const std::string noName;
    observer.ProgressMaximum(static_cast<int>(selectedFiles.size()));
    for (std::size_t i = 0; i < selectedFiles.size(); ++i) {
        observer.ProgressPosition(static_cast<int>(i));
        const std::string& source = selectedFiles[i];
        const std::size_t newRow = 2 * i + 1;
        const std::string& newName = newRow < rows.size() ? rows[newRow] : noName;

        // An excluded file is not renamed but counts as a failure; it is reported with error 0 and
        // no line, since its line is in the error window already.
        if (IsExcluded(excluded, i)) {
            ++result.Failures;
            observer.RenameError(i, 0);
            observer.RenameFailed(nullptr);
        } else {
            const std::string& oldRow = 2 * i < rows.size() ? rows[2 * i] : noName;
            // The recorder refers to this iteration's rows and is used only during the RenameOne
            // call below.
            const PassageRecorder record = [&](const std::string& passage) {
                return observer.PassageAhead(oldRow, passage, newName);
            };
            const Attempt attempt = RenameOne(fs, source, folder, listing, newName, record);
            // A Kept outcome is counted neither as renamed nor as failed.
            if (attempt.outcome == Outcome::Renamed) {
                ++result.Renamed;
            } else if (attempt.outcome == Outcome::Failed) {
                observer.RenameError(i, attempt.error);
                ++result.Failures;
                result.ErrorLines.push_back(
                    RenameFailureLine(BareName(source), newName, attempt.reason));
                // The pointer refers to the vector's last element, so it stays valid only until a
                // later push_back reallocates the vector.
                observer.RenameFailed(&result.ErrorLines.back());
            }
        }
        // Pausing and processing events after every file, excluded ones included, keeps the window
        // painted and lets a stop request arrive.
        pacer.Pause(kRenamePauseMs);
        pacer.ProcessEvents();
        result.Handled = i + 1;
        // Handled already counts this file; Stopped is set only when files remain, so a stop after
        // the last file reads as a normal end.
        if (observer.StopRequested()) {
            result.Stopped = i + 1 < selectedFiles.size();
            break;
        }
    }
    observer.ProgressPosition(0);
    // The new names are made durable before anyone is told they exist. A failing sync has
    // nothing left to undo, so it is not reported.
    fs.SyncFolder(folder, {});
    return result;
}

// For example, "a.txt", "b.txt" and reason R give "a.txt  b.txt   (R)".
std::string RenameFailureLine(const std::string& oldName, const std::string& newName,
                              std::string_view reason) {
    std::string line = oldName;
    line += kRenameFailureSeparator;
    line += newName;
    line += kRenameFailureReasonStart;
    line += reason;
    line += kRenameFailureReasonEnd;
    return line;
}

std::vector<std::string> ProtocolRows(const std::vector<std::string>& rows,
                                      const std::vector<bool>& excluded) {
    std::vector<std::string> kept;
    kept.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Dividing by 2 maps a row to its file, so both rows of a pair are kept or dropped
        // together; with excluded {false, true}, rows 2 and 3 go, and rows beyond the excluded
        // list stay.
        if (!IsExcluded(excluded, row / 2)) {
            kept.push_back(rows[row]);
        }
    }
    return kept;
}
