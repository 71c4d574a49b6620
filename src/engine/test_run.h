// The test run: every loaded file's new name and every problem, computed without touching
// a file. TEST shows the result; Rename shows it and then applies it (rename_run.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rename_options.h"
#include "engine/test_problems.h"
#include "platform/file_system.h"

// Lines the test run adds to the error window (each after the name concerned).
inline constexpr std::string_view kNameTooShortMessage = "  Name zu kurz ";
inline constexpr std::string_view kSearchWordTooLongMessage = " Suchwort länger als Dateiname ";
inline constexpr std::string_view kNameExistsMessage = "  Existiert im Verzeichnis ";
// A name holding CR or LF would split its line of the protocol and shift every later
// pair, so such a file is reported and left as it is.
inline constexpr std::string_view kLineBreakMessage = "  Zeilenumbruch im Namen ";
// The system reads a name only up to a NUL (a pasted text can hold one), so a new name
// holding NUL would name another file; such a file is reported and left as it is.
inline constexpr std::string_view kNulMessage = "  Nullzeichen im Namen ";
// A name that reads as one of the protocol's own lines (a block's heading, say) would be
// taken for one by the rename back, so such a file is reported and left as it is.
inline constexpr std::string_view kProtocolLineMessage = "  Name wie eine Protokollzeile ";
// A new name longer than the folder's file system takes: "  Name zu lang (max. " + the limit
// + the unit + ") ", after the old name. Most file systems count bytes (an umlaut counts
// twice); those from Windows (exFAT, FAT, NTFS, Windows shares) count UTF-16 units, where an
// umlaut counts once and only a character beyond the first plane counts twice.
inline constexpr std::string_view kNameTooLongStart = "  Name zu lang (max. ";
inline constexpr std::string_view kNameTooLongEnd = " Byte) ";
inline constexpr std::string_view kNameTooLongUtf16End = " Zeichen) ";
std::string NameTooLongMessage(long limit, NameUnit unit = NameUnit::Bytes);
// The longest name in UTF-16 units that such a file system takes.
inline constexpr long kLongestUtf16Name = 255;

// The longest name a folder takes, in what its file system counts; Max is -1 when the file
// system names no limit.
struct NameLimit {
    long Max;
    NameUnit Unit;
};
NameLimit NameLimitOf(FileSystem& fs, const FolderHandle& folder);
// The length of a name (bytes) in the unit given.
std::size_t NameLength(std::string_view name, NameUnit unit);

// TEST and Rename with an empty name list do nothing but say so in the status label.
inline constexpr std::string_view kNothingLoadedStatus = " Was soll ich ? ";
inline bool NoNamesLoaded(const std::vector<std::string>& rows) {
    return rows.empty();
}

// The hint field (Edit5): texts and hints.
inline constexpr std::string_view kHintTooltipAtStart =
    "Hinweis auf veränderung \r\ndes DATEITYP_SUFFIX ";
inline constexpr std::string_view kHintTooltipShortSkip = "Auf Datei.Suffix  achten ! ";
inline constexpr std::string_view kHintExtension = "Dateinamenerweiterung beachten !!";
inline constexpr std::string_view kHintReplace = "Ersetzen Dateinamenerweiterung beachten !!";
inline constexpr std::string_view kHintNumberingSkip = "Überspingen min. auf 4. einstellen ";

// Lines that chains add to the report; they are no errors. A name that another file of the
// run gives up first: the new name, then kFreedEarlierMessage. A cycle: the old name of the
// file moved aside first, then kCycleMessageStart + the cycle's files + kCycleMessageEnd +
// the extra renames + kCycleExtraEnd.
inline constexpr std::string_view kFreedEarlierMessage = "wird vorher frei";
inline constexpr std::string_view kCycleMessageStart = "Ringtausch: ";
inline constexpr std::string_view kCycleMessageEnd = " Dateien über einen Zwischennamen, ";
inline constexpr std::string_view kCycleExtraEnd = " Umbenennung mehr";
// A cycle that finds no free temporary name keeps its names: after the old name of the file
// that was to move aside.
inline constexpr std::string_view kNoTemporaryNameMessage = "  Kein freier Zwischenname ";

// A note of the test run: file `File` takes a name another file gives up first, or (with
// `CycleFiles` set) it is moved aside to break a cycle of that many files.
struct TestNote {
    std::size_t File = 0;
    std::size_t CycleFiles = 0;
    bool operator==(const TestNote&) const = default;
};
std::string NoteMessage(const TestNote& note);

// With chains allowed: what the run does and in which order.
struct ChainRun {
    // The files that are renamed (or keep an unchanged name), in the order the run takes
    // them; excluded files are not among them.
    std::vector<std::size_t> Order;
    // The files moved aside first, one per cycle, and per file its temporary name (empty for
    // the others).
    std::vector<std::size_t> Parked;
    std::vector<std::string> TemporaryNames;
};

struct TestRunResult;

// What the window shows while the test run works.
class TestRunObserver {
  public:
    virtual ~TestRunObserver() = default;
    virtual void ProgressMaximum(int /*maximum*/) {}
    virtual void ProgressPosition(int /*position*/) {}
    // After every file has its new name, before the duplicate scan: the window shows the
    // rows, the lines and the hint found so far and repaints.
    virtual void NamesDone(const TestRunResult& /*soFar*/) {}
    // After the duplicate scan: the window shows its lines too, TEST gets its hand cursor
    // back and the window repaints.
    virtual void DuplicatesDone(const TestRunResult& /*soFar*/) {}
};

struct TestRunResult {
    // The name list was empty: nothing was done (kNothingLoadedStatus).
    bool NothingLoaded = false;
    // The start number field's text after the run ("1" when it was empty).
    std::u32string StartNumberText;
    // The name list with row 2i+1 holding the bare new name of file i.
    std::vector<std::string> Rows;
    // What the checks found, in the order they found it.
    std::vector<TestProblem> Problems;
    // The error window's lines: those of each problem in turn (AppendProblemLines).
    std::vector<std::string> ErrorLines;
    // The hint field's text and hint.
    std::string HintText;
    std::string HintTooltip;
    // Per file: must not be renamed (its name holds a line break or NUL; a problem says so).
    // With chains allowed also every file that cannot take its new name (it exists outside
    // the run, is shared, too long or empty) and every file that waits for such a one.
    std::vector<bool> Excluded;
    // With chains allowed: the notes and their lines, and the order of the run.
    std::vector<TestNote> Notes;
    std::vector<std::string> NoteLines;
    std::optional<ChainRun> Chains;

    bool Faulty() const { return !ErrorLines.empty(); }
};

// The start number field's text as a run uses it: empty becomes "1".
std::u32string StartNumberTextForRun(std::u32string_view startNumberText);

// The name as it ends up in the folder: everything up to and including the last '/' is
// dropped, so no text typed into an option can move a file elsewhere. Every other
// character, ':' and '\' too, is an ordinary character of a name.
std::u32string BareNewName(std::u32string_view newName);
std::u32string_view BareNewNameView(std::u32string_view newName);

// Runs the checks and computes the new names. `selectedFiles` are the loaded files' full
// paths, `rows` the name list as it is, `fileCountText` the file count label's text; new
// names lie in `workingFolder` (a path ending in '/'), which is held open for this run only,
// and existence and the longest name are asked of it. A numeric field that is no integer
// throws ConvertError.
TestRunResult PlanTestRun(const TRenameOptions& options,
                          const std::vector<std::string>& selectedFiles,
                          std::vector<std::string> rows, std::u32string_view fileCountText,
                          const std::string& workingFolder, FileSystem& fs,
                          TestRunObserver& observer);
// The same with the process's current folder as the working folder.
TestRunResult PlanTestRun(const TRenameOptions& options,
                          const std::vector<std::string>& selectedFiles,
                          std::vector<std::string> rows, std::u32string_view fileCountText,
                          FileSystem& fs, TestRunObserver& observer);
