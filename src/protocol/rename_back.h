// Giving every file recorded in a protocol its earlier name back, newest change first,
// then closing the protocol with a rename-back block and moving it aside under a dated
// copy name, so that the next Rename run in the folder starts a fresh protocol.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Clock;
class FileSystem;
class FolderHandle;
class FolderListing;
class Pacer;

// Told how far the walk over the lines has come (the window's progress bar).
// The closing message: start, then either the protocol's copy name after kProtocolMoved or
// why it was not moved after kProtocolNotMoved.
inline constexpr std::string_view kRenamedBack =
    "Habe die Namen  zurückbenannt   \n\r überprüfen Sie die Dateinamen \n\r ";
inline constexpr std::string_view kProtocolMoved = "Protokoll umbenannt nach ";
inline constexpr std::string_view kProtocolNotMoved = "Protokoll konnte nicht umbenannt werden: ";
inline constexpr std::string_view kAllCopyNamesTaken =
    "alle Namen von Copy_0 bis Copy_100 sind vergeben";

// What became of one pair of the walk.
enum class PairOutcome {
    Restored,   // the file named by the pair's second line has the first one (back) now
    NotReached, // no file has the second name and the first is there: the run that wrote the
                // pair never got to it, or an earlier rename back did it already
    Failed,     // anything else: the names stay as they are
};

// Told how far the walk over the lines has come (the window's progress bar).
class RenameBackProgress {
  public:
    virtual ~RenameBackProgress() = default;
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    // The pair of lines j-1 and j was tried.
    virtual void PairDone(int /*j*/, PairOutcome /*outcome*/) {}
    // Asked after every line: true ends the walk there, and the protocol stays as it is.
    virtual bool StopRequested() { return false; }
};

// What became of the protocol file after the names were given back.
enum class ProtocolOutcome {
    Renamed,       // moved to copyName
    AppendFailed,  // the rename-back block could not be appended; the file keeps its name
    AllNamesTaken, // every copy name from n = 0 to n = 100 is taken; the file keeps its name
    RenameFailed,  // moving it to copyName failed; the file keeps its name
    Stopped,       // the walk was stopped part-way; the protocol was left as it is
    Changed,       // the protocol no longer holds the lines walked (the other program wrote
                   // to it meanwhile): it stays as it is, under its name
};

// Why a protocol that changed meanwhile was neither closed nor moved.
inline constexpr std::string_view kProtocolChanged =
    "das Protokoll wurde inzwischen von einem anderen Programm verändert";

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

// Why a pair of protocol lines is never tried, if it is not.
enum class PairRefusal {
    None,
    NotAFileName, // a line names no file of the folder (IsBareFileName), or the pair would
                  // move the protocol itself
    Heading,      // a line is a heading line
};
PairRefusal RefusedPair(const std::string& current, const std::string& earlier);

// Gives the file named `current` its name `earlier` back in the working folder (held open for
// the walk, `listing` its names), never replacing a file. A pair naming the same file twice is its
// own name already: done, as long as the file is there. False when the pair is refused or the
// rename fails.
bool GiveNameBack(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
                  const std::string& current, const std::string& earlier);

// The walk of RenameBack alone: pairs from the last line to the first, with progress, one
// event round and a 1 ms pause after each line; pairs not restored (not reached ones too)
// are added to `failures`.
// False when the progress asked it to stop.
bool WalkRenameBack(const std::vector<std::string>& lines, const std::string& workingFolder,
                    FileSystem& fs, Pacer& pacer, RenameBackProgress& progress,
                    std::vector<std::string>& failures);

// The end of RenameBack: the rename-back block appended, the first free copy name chosen
// (one beep per taken one) and the protocol moved there, the folder synced; all of it holding
// the protocol lock, and only while the protocol holds exactly `walked` (else: Changed).
void CloseProtocol(const std::string& workingFolder, const std::vector<std::string>& walked,
                   FileSystem& fs, Pacer& pacer, Clock& clock, RenameBackResult& result);

// The copy name for number n: "Copy_" + n + "_Morvelan.KQ" + date, where every '/' of the
// date (some short date formats hold one) becomes '-'.
std::string ProtocolCopyName(int n, const std::string& shortDate);

// Walks the lines from the last to the first. For each odd index j, renames the file named
// by line j to line j-1 (both bare names in workingFolder, never replacing a file); a pair
// holding a heading line is never tried and counts as failed. After every line: progress
// position j, one event round and a 1 ms pause; a stop request after a line ends the walk
// there and leaves the protocol as it is (outcome Stopped). Then appends the rename-back block to
// workingFolder's protocol, chooses the first free copy name (one beep for each taken name
// passed over), moves the protocol there and syncs the folder.
// Throws ProtocolNotAFile, before renaming anything, when the protocol's name belongs to
// something other than a plain file.
RenameBackResult RenameBack(const std::vector<std::string>& lines, const std::string& workingFolder,
                            FileSystem& fs, Pacer& pacer, Clock& clock,
                            RenameBackProgress& progress);
