// The test run: new names, the per-file checks, and the duplicate scan.
#include "engine/test_run.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unistd.h>

#include "engine/build_new_name.h"
#include "engine/chain_check.h"
#include "engine/duplicate_scan.h"
#include "engine/numbering.h"
#include "engine/protocol_lines.h"
#include "engine/protocol_name.h"
#include "engine/taken_names.h"
#include "platform/file_system.h"
#include "platform/name_codec.h"
#include "platform/paths.h"
#include "platform/rename_respelling.h"

namespace {

// A skip count from 1 to 3 sets the short-skip tooltip, and the extension hint as well when the
// old name ends in an extension of kWatchedExtensionLength characters, such as ".txt".
constexpr std::int32_t kShortSkipMin = 1;
constexpr std::int32_t kShortSkipMax = 3;
// An extension, dot included, of this length is what a short skip count may cut into.
constexpr std::size_t kWatchedExtensionLength = 4;
// With numbering enabled, a per-file skip count below this value sets kHintNumberingSkip.
constexpr std::int32_t kNumberingMinSkip = 4;

// The extension of a bare name, dot included: from the last '.' on, unless a '\' or ':'
// comes after it.
std::size_t ExtensionLength(std::u32string_view name) {
    // One search finds the last '.', '\' or ':'. Only a dot there starts an extension. For
    // "foo.txt", pos is 3 and the result is 7 - 3 = 4. For "a.b\c", the last hit is '\', so the
    // result is 0.
    const auto pos = name.find_last_of(U".\\:");
    if (pos == std::u32string_view::npos || name[pos] != U'.') {
        return 0;
    }
    return name.size() - pos;
}

bool HasLineBreak(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; });
}

bool HasNul(std::string_view bytes) {
    return bytes.find('\0') != std::string_view::npos;
}

// A file loaded by another path to the folder (through a linked folder, say) whose new name
// the folder holds: where letter case is ignored, that may be the file itself under its new
// spelling, which is no clash. Rare, so asked of the system directly.
bool FindsItselfElsewhere(FileSystem& fs, const FolderHandle& folder, const std::string& source,
                          const std::string& newName) {
    // The new name is joined to the folder, that target's own folder is listed, and the system is
    // asked whether source and target are one file under two spellings.
    const std::string target = folder.Join(newName);
    FolderListing targetFolder(fs, Here(), FolderOf(target));
    return IsOtherSpellingOfItself(fs, Here(), targetFolder, source, target);
}

// Keeps each problem and writes its lines into the error window's at once, so the two
// never disagree.
class ProblemReport {
  public:
    // Only references are held, so the result and the file list must outlive the report.
    ProblemReport(TestRunResult& result, const std::vector<std::string>& selectedFiles)
        : result_(result), selectedFiles_(selectedFiles) {}

    void Add(std::optional<std::size_t> file, ProblemDetail what) {
        TestProblem problem{file, std::move(what)};
        // A run-level problem, or a file index past the loaded files, gets an empty old name.
        const std::string_view oldName = file && *file < selectedFiles_.size()
                                             ? BareNameView(selectedFiles_[*file])
                                             : std::string_view();
        // The lines are appended before the problem is stored, so ErrorLines and Problems grow in
        // the same order.
        AppendProblemLines(problem, oldName, result_.Rows, result_.ErrorLines);
        result_.Problems.push_back(std::move(problem));
    }

  private:
    TestRunResult& result_;
    const std::vector<std::string>& selectedFiles_;
};

} // namespace

// A zero CycleFiles marks a name freed earlier. For 3 it gives "Ringtausch: 3 Dateien über einen
// Zwischennamen, 1 Umbenennung mehr".
std::string NoteMessage(const TestNote& note) {
    if (note.CycleFiles == 0) {
        return std::string(kFreedEarlierMessage);
    }
    std::string message(kCycleMessageStart);
    message += std::to_string(note.CycleFiles);
    message += kCycleMessageEnd;
    message += '1'; // one more rename than files: the one aside and back
    message += kCycleExtraEnd;
    return message;
}

// A limit of 255 in bytes gives "  Name zu lang (max. 255 Byte) ".
std::string NameTooLongMessage(long limit, NameUnit unit) {
    std::string message(kNameTooLongStart);
    message += std::to_string(limit);
    message += unit == NameUnit::Bytes ? kNameTooLongEnd : kNameTooLongUtf16End;
    return message;
}

// UTF-16 units are counted from the decoded characters, two for one beyond 0xFFFF. "ä" is 2 bytes
// but 1 unit; a 4-byte character is 2 units.
std::size_t NameLength(std::string_view name, NameUnit unit) {
    if (unit == NameUnit::Bytes) {
        return name.size();
    }
    std::size_t units = 0;
    for (const char32_t c : DecodeName(name)) {
        units += c > 0xFFFF ? 2 : 1;
    }
    return units;
}

// A byte-counting file system keeps NameMax as it is, -1 included. A UTF-16 one is capped at 255,
// and 255 is also used when NameMax is not positive: 1020 becomes 255, and -1 becomes 255.
NameLimit NameLimitOf(FileSystem& fs, const FolderHandle& folder) {
    const long nameMax = fs.NameMax(folder);
    if (fs.NameLengthUnit(folder) == NameUnit::Bytes) {
        return {nameMax, NameUnit::Bytes};
    }
    return {nameMax > 0 ? std::min(nameMax, kLongestUtf16Name) : kLongestUtf16Name,
            NameUnit::Utf16};
}

std::u32string StartNumberTextForRun(std::u32string_view startNumberText) {
    if (startNumberText.empty()) {
        return U32(kEmptyStartNumberReplacement);
    }
    return std::u32string(startNumberText);
}

std::u32string BareNewName(std::u32string_view newName) {
    return std::u32string(BareNewNameView(newName));
}

// "a/b/c.txt" gives "c.txt", and "x/" gives an empty name.
std::u32string_view BareNewNameView(std::u32string_view newName) {
    const auto pos = newName.find_last_of(U'/');
    return pos == std::u32string_view::npos ? newName : newName.substr(pos + 1);
}

namespace {

// What the run reads from the option texts, read once where the first file needs it (a
// field that holds no number fails the run there, in the order the checks read them).
struct RunReading {
    // Members are read in declaration order, skip first. With numbering, DeleteCount is never
    // parsed and remove is 0. StrToInt may throw ConvertError.
    explicit RunReading(const TRenameOptions& options)
        : skip(StrToInt(options.SkipCount)),
          remove(options.NumberingEnabled ? 0 : StrToInt(options.DeleteCount)),
          inputs(CommonBuilderInputs(options)) {}

    std::int32_t skip;
    std::int32_t remove;
    BuilderInputs inputs; // the same for every file but numbering's part (FileBuilderInputs)
};

} // namespace

TestRunResult PlanTestRun(const TRenameOptions& options,
                          const std::vector<std::string>& selectedFiles,
                          std::vector<std::string> rows, std::u32string_view fileCountText,
                          FileSystem& fs, TestRunObserver& observer) {
    // Delegates, with the file system's current folder as the working folder.
    return PlanTestRun(options, selectedFiles, std::move(rows), fileCountText, fs.CurrentFolder(),
                       fs, observer);
}

TestRunResult PlanTestRun(const TRenameOptions& options,
                          const std::vector<std::string>& selectedFiles,
                          std::vector<std::string> rows, std::u32string_view fileCountText,
                          const std::string& workingFolder, FileSystem& fs,
                          TestRunObserver& observer) {
    TestRunResult result;
    // An empty name list returns at once: the start number text is kept unchanged, nothing is
    // reported, and the observer is never called.
    if (NoNamesLoaded(rows)) {
        result.NothingLoaded = true;
        result.StartNumberText = options.StartNumber;
        return result;
    }

    result.HintTooltip = kHintTooltipAtStart;
    result.StartNumberText = StartNumberTextForRun(options.StartNumber);
    // This may throw, when the text is no integer, before any file is checked.
    std::int32_t runningNumber = StrToInt(result.StartNumberText);

    const std::size_t fileCount = selectedFiles.size();
    result.Rows = std::move(rows);
    // The rows are padded so that row 2i+1 exists for every file. They are never shrunk, so extra
    // rows stay.
    if (result.Rows.size() < 2 * fileCount) {
        result.Rows.resize(2 * fileCount);
    }
    result.Excluded.assign(fileCount, false);
    ProblemReport problems(result, selectedFiles);

    observer.ProgressMaximum(static_cast<int>(fileCount));
    // Needed is the digit count less one. A file count text of "120" needs 2 fill characters.
    if (options.NumberingEnabled && TooFewFillCharacters(options.FillPattern, fileCountText)) {
        problems.Add(std::nullopt, problem::TooFewFillCharacters{
                                       static_cast<std::int64_t>(options.FillPattern.size()),
                                       static_cast<std::int64_t>(fileCountText.size()) - 1});
    }

    const FolderHandle folder(fs, workingFolder);
    TakenNames taken(fs, folder);
    const NameLimit nameLimit = NameLimitOf(fs, folder);
    const bool oldNameCanBeTooShort = !options.NumberingEnabled;
    std::optional<RunReading> reading;
    std::optional<FolderListing> listing; // read only where chains need it
    std::optional<ChainCheck> chains;
    // The listing and the chain check are built only with chains enabled. Without them, chains
    // stays empty and every clash is reported as NameExists.
    if (options.ChainsEnabled) {
        listing.emplace(fs, folder);
        chains.emplace(fs, folder, *listing, selectedFiles);
    }
    std::u32string oldName;
    std::u32string newName;
    for (std::size_t i = 0; i < fileCount; ++i) {
        observer.ProgressPosition(static_cast<int>(i));
        // The options are read lazily at the first file, so with no files a bad numeric field
        // never throws.
        if (!reading) {
            reading.emplace(options);
        }
        const std::string& source = selectedFiles[i];
        const std::string_view oldBytes = BareNameView(source);
        DecodeNameInto(oldBytes, oldName);
        const auto oldLength = static_cast<std::int64_t>(oldName.size());

        // The sum is taken in 64 bits so two int32 counts cannot overflow. With skip 3, remove 5
        // and old name "ab.c", 4 < 8 gives NameTooShort{4, 8}.
        const std::int64_t neededLength = std::int64_t{reading->skip} + reading->remove;
        if (oldNameCanBeTooShort && oldLength < neededLength) {
            problems.Add(i, problem::NameTooShort{oldLength, neededLength});
        }
        // HintText is overwritten in check order across all files, so the last file that sets a
        // hint wins. Within one file, the replace hint beats the extension hint, and the numbering
        // hint beats both.
        if (reading->skip >= kShortSkipMin && reading->skip <= kShortSkipMax) {
            if (ExtensionLength(oldName) == kWatchedExtensionLength) {
                result.HintText = kHintExtension;
            }
            result.HintTooltip = kHintTooltipShortSkip;
        }
        if (options.ReplaceEnabled) {
            result.HintText = kHintReplace;
        }
        if (options.SearchEnabled &&
            options.SearchWord.size() > static_cast<std::size_t>(oldLength)) {
            problems.Add(i, problem::SearchWordTooLong{
                                static_cast<std::int64_t>(options.SearchWord.size()), oldLength});
        }
        // The common inputs are reused for every file. FileBuilderInputs refills the per-file
        // part, including the running number.
        BuilderInputs& inputs = reading->inputs;
        FileBuilderInputs(options, oldName, runningNumber, inputs);
        if (options.NumberingEnabled && inputs.SkipCount < kNumberingMinSkip) {
            result.HintText = kHintNumberingSkip;
        }

        newName = oldName;
        // The protocol file keeps its old name, so it skips the existence and length checks below.
        if (oldBytes != ProtocolFileName) {
            BuildNewName(inputs.Replacement, inputs.SearchWord, inputs.Prefix, inputs.Keyword,
                         inputs.InsertText, newName, inputs.Flags, inputs.SkipCount,
                         inputs.DeleteCount, inputs.SkipFromLeft);
        }
        std::string& bareBytes = result.Rows[2 * i + 1];
        EncodeNameInto(BareNewNameView(newName), bareBytes);
        // Only a changed name advances the running number and is checked for existence and length.
        if (newName != oldName) {
            runningNumber = NextRunningNumber(runningNumber, oldName, newName);
            // The old name is passed to Taken only for a file lying directly in the folder. For a
            // file reached by another path, a hit is cleared when FindsItselfElsewhere sees the
            // same file. Empty names and names holding NUL skip the existence check.
            const bool inFolder = IsFolderPlusName(source, folder.Path(), oldBytes);
            if (!bareBytes.empty() && !HasNul(bareBytes) &&
                taken.Taken(bareBytes, inFolder ? oldBytes : std::string_view()) &&
                (inFolder || !FindsItselfElsewhere(fs, folder, source, bareBytes))) {
                // With chains, a name another file of the run holds is decided at the end.
                const std::optional<std::size_t> holder =
                    chains ? chains->HolderOf(bareBytes) : std::nullopt;
                // The waiting file is recorded for ChainCheck::Finish to settle, instead of being
                // reported now.
                if (holder) {
                    chains->Waits(i, *holder);
                } else {
                    problems.Add(i, problem::NameExists{});
                }
            }
            // A limit of 0 or -1 skips the length check.
            if (nameLimit.Max > 0) {
                const std::size_t length = NameLength(bareBytes, nameLimit.Unit);
                if (length > static_cast<std::size_t>(nameLimit.Max)) {
                    problems.Add(i, problem::NameTooLong{length, nameLimit.Max, nameLimit.Unit});
                }
            }
        }
        // The line-break, protocol-heading and NUL checks run for every file, changed or not. One
        // file can collect several of these problems, and each one excludes it.
        const bool oldLineBreak = HasLineBreak(oldBytes);
        const bool newLineBreak = HasLineBreak(bareBytes);
        if (oldLineBreak || newLineBreak) {
            problems.Add(i, problem::LineBreak{oldLineBreak, newLineBreak});
            result.Excluded[i] = true;
        }
        const bool oldLikeLine = IsHeadingLine(oldBytes);
        const bool newLikeLine = IsHeadingLine(bareBytes);
        if (oldLikeLine || newLikeLine) {
            problems.Add(i, problem::ProtocolLineName{oldLikeLine, newLikeLine});
            result.Excluded[i] = true;
        }
        if (HasNul(bareBytes)) {
            problems.Add(i, problem::Nul{});
            result.Excluded[i] = true;
        }
    }
    // The names and the problems found so far are shown before the slower duplicate scan.
    observer.NamesDone(result);

    // The progress bar switches to a row count, since the scan reports row positions.
    observer.ProgressMaximum(static_cast<int>(result.Rows.size()));
    DuplicateFindings duplicates =
        FindDuplicates(result.Rows, [&observer](int row) { observer.ProgressPosition(row); });
    // Rows come in pairs, so Row / 2 is the file: row 7 belongs to file 3.
    for (const DuplicatePair& pair : duplicates.Listed) {
        problems.Add(static_cast<std::size_t>(pair.Row) / 2,
                     problem::DuplicateName{pair.Row, pair.OtherRow});
    }
    // The pairs beyond the listed ones become one run-level problem.
    if (duplicates.MorePairs > 0) {
        problems.Add(std::nullopt, problem::MoreDuplicateNames{
                                       duplicates.MorePairs, std::move(duplicates.UnlistedFiles)});
    }
    // Chains are settled last, given the process id and the name limit. Their problems go through
    // the same report, so their lines follow those of the duplicates.
    if (chains) {
        chains->Finish(
            result, static_cast<long>(::getpid()), nameLimit.Max,
            [&problems](std::size_t file, const ProblemDetail& what) { problems.Add(file, what); });
    }
    // Called after the chain results are in, so the window shows the complete result.
    observer.DuplicatesDone(result);
    return result;
}
