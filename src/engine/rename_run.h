// Applying a test run: each loaded file gets its new name, never replacing another file;
// a failure is reported and the loop goes on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rename_respelling.h"

class FileSystem;
class FolderHandle;
class FolderListing;
class Pacer;

// Pause after every file, so the window stays painted and the progress bar moves.
inline constexpr int kRenamePauseMs = 6;
// Between the old and the new name in the error line of a failed rename.
inline constexpr std::string_view kRenameFailureSeparator = "  ";
// After the new name: the reason the rename failed, in brackets.
inline constexpr std::string_view kRenameFailureReasonStart = "   (";
inline constexpr std::string_view kRenameFailureReasonEnd = ")";
// The reason for a file whose new name is empty (no rename is tried).
inline constexpr std::string_view kEmptyNewNameReason = "Kein neuer Name";

class RenameRunObserver {
  public:
    virtual ~RenameRunObserver() = default;
    virtual void ProgressMaximum(int /*maximum*/) {}
    virtual void ProgressPosition(int /*position*/) {}
    // A file kept its name against the plan; `line` is set when it goes to the error
    // window (a file excluded by the test run has its line there already).
    virtual void RenameFailed(const std::string* /*line*/) {}
    // Why file `index` kept its name: the system's error number (ENOENT for a missing file
    // or an empty new name; 0 for a file the test run excluded). Told before RenameFailed.
    virtual void RenameError(std::size_t /*index*/, int /*error*/) {}
    // Asked after every file: true ends the loop there (the files after it keep their
    // names and are not counted as failures).
    virtual bool StopRequested() { return false; }
    // The file whose row pair is `oldName`, `newName` must pass through the fresh name
    // `passage` of its folder on its way (a change of letter case only, where the file
    // system keeps the old spelling on a plain rename). Told before the file takes it, so
    // that the protocol can record both steps first. Returns 0, or the error number that
    // keeps the file under its old name.
    virtual int PassageAhead(const std::string& /*oldName*/, const std::string& /*passage*/,
                             const std::string& /*newName*/) {
        return 0;
    }
};

struct RenameRunResult {
    // One per failed rename: old + "  " + new + "   (" + reason + ")".
    std::vector<std::string> ErrorLines;
    int Failures = 0;        // every file not renamed, excluded ones included
    int Renamed = 0;         // files that bear another name now (kept names do not count)
    std::size_t Handled = 0; // files the loop came to (all unless stopped)
    bool Stopped = false;    // the observer asked the loop to stop

    // Not one file changed its name: all were excluded or failed, or kept their names.
    bool NothingRenamed() const { return Renamed == 0; }
};

// What became of one file's rename.
struct RenameAttempt {
    enum class Outcome { Renamed, Kept, Failed };
    Outcome outcome;
    std::string reason; // for Failed
    int error = 0;      // for Failed: the error number
};

// Gives one file (its path) its new name (a bare name in `folder`, `listing` its names),
// never replacing another file. A new name that names the file itself keeps it as it is.
// `record` is told a fresh name the file must pass through first (rename_respelling.h).
RenameAttempt RenameOne(FileSystem& fs, const std::string& source, const FolderHandle& folder,
                        FolderListing& listing, const std::string& newName,
                        const PassageRecorder& record = {});

// The error line of a failed rename.
std::string RenameFailureLine(const std::string& oldName, const std::string& newName,
                              std::string_view reason);

// Renames file i of `selectedFiles` to row 2i+1 of `rows`, a name in `workingFolder` (a path
// ending in '/', held open for this run only), skipping the files `excluded` marks. A new
// name that names the file itself leaves the file as it is.
RenameRunResult ExecuteRenames(const std::vector<std::string>& selectedFiles,
                               const std::vector<std::string>& rows,
                               const std::vector<bool>& excluded, const std::string& workingFolder,
                               FileSystem& fs, Pacer& pacer, RenameRunObserver& observer);
// The same with the process's current folder as the working folder.
RenameRunResult ExecuteRenames(const std::vector<std::string>& selectedFiles,
                               const std::vector<std::string>& rows,
                               const std::vector<bool>& excluded, FileSystem& fs, Pacer& pacer,
                               RenameRunObserver& observer);

// The rows for the protocol: every pair except those of excluded files.
std::vector<std::string> ProtocolRows(const std::vector<std::string>& rows,
                                      const std::vector<bool>& excluded);
