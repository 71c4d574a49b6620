// Giving every file recorded in a protocol its earlier name back, newest change first,
// then closing the protocol with a rename-back block and moving it aside under a dated
// copy name, so that the next Rename run in the folder starts a fresh protocol.
#pragma once

#include <string>
#include <vector>

class Clock;
class FileSystem;
class Pacer;

// Told how far the walk over the lines has come (the window's progress bar).
class RenameBackProgress {
  public:
    virtual ~RenameBackProgress() = default;
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetPosition(int position) = 0;
};

// What became of the protocol file after the names were given back.
enum class ProtocolOutcome {
    Renamed,       // moved to copyName
    AppendFailed,  // the rename-back block could not be appended; the file keeps its name
    AllNamesTaken, // every copy name from n = 0 to n = 100 is taken; the file keeps its name
    RenameFailed,  // moving it to copyName failed; the file keeps its name
};

struct RenameBackResult {
    // Two lines per failed pair: the current name, then the name it was to get back.
    std::vector<std::string> failures;
    ProtocolOutcome protocol = ProtocolOutcome::Renamed;
    // The chosen copy name (set unless appending failed).
    std::string copyName;
    // The system's error number for AppendFailed and RenameFailed, else 0 (also when the
    // append failed because the protocol is no plain file).
    int errorNumber = 0;
    // What the user is told for AppendFailed.
    std::string errorText;
};

// True when a protocol line can name a file of the folder itself: not empty, not "." or
// "..", and free of '/' and NUL. Any other line would reach outside the folder or name
// nothing, so its pair is never tried.
bool IsBareFileName(const std::string& line);

// The copy name for number n: "Copy_" + n + "_Morvelan.KQ" + date, where every '/' of the
// date (some short date formats hold one) becomes '-'.
std::string ProtocolCopyName(int n, const std::string& shortDate);

// Walks the lines from the last to the first. For each odd index j, renames the file named
// by line j to line j-1 (both bare names in workingFolder, never replacing a file); a pair
// holding a heading line is never tried and counts as failed. After every line: progress
// position j, one event round and a 1 ms pause. Then appends the rename-back block to
// workingFolder's protocol, chooses the first free copy name (one beep for each taken name
// passed over), moves the protocol there and syncs the folder.
// Throws ProtocolNotAFile, before renaming anything, when the protocol's name belongs to
// something other than a plain file.
RenameBackResult RenameBack(const std::vector<std::string>& lines, const std::string& workingFolder,
                            FileSystem& fs, Pacer& pacer, Clock& clock,
                            RenameBackProgress& progress);
