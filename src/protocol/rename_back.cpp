// Rename back from the lines of a protocol, and moving the protocol aside afterwards.
#include "protocol/rename_back.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/pacer.h"
#include "platform/rename_respelling.h"
#include "protocol/protocol_file.h"
#include "protocol/rename_back_newest.h"

namespace {

constexpr char kCopyPrefix[] = "Copy_";
constexpr char kCopyInfix[] = "_";
constexpr int kLastCopyNumber = 100;
constexpr int kPauseMs = 1;

} // namespace

bool IsBareFileName(const std::string& line) {
    return !line.empty() && line != "." && line != ".." && line.find('/') == std::string::npos &&
           line.find('\0') == std::string::npos;
}

std::string ProtocolCopyName(int n, const std::string& shortDate) {
    std::string date = shortDate;
    std::replace(date.begin(), date.end(), '/', '-');
    return kCopyPrefix + std::to_string(n) + kCopyInfix + ProtocolFileName + date;
}

PairRefusal RefusedPair(const std::string& current, const std::string& earlier) {
    // A heading pair (or one a damaged protocol shifted onto a heading line) must never
    // give a real file a heading's text.
    if (IsHeadingLine(current) || IsHeadingLine(earlier)) {
        return PairRefusal::Heading;
    }
    if (!IsBareFileName(current) || !IsBareFileName(earlier)) {
        return PairRefusal::NotAFileName;
    }
    // The protocol is the way back itself: no pair moves it (a loaded protocol that kept its
    // name is recorded as an equal pair, which moves nothing).
    if (current != earlier && (current == ProtocolFileName || earlier == ProtocolFileName)) {
        return PairRefusal::NotAFileName;
    }
    return PairRefusal::None;
}

namespace {

// Removes a name the walk found left over, noting it in the listing.
bool Remove(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
            const std::string& name) {
    if (fs.RemoveFile(folder, name) != 0) {
        return false;
    }
    listing.Removed(name);
    return true;
}

// What a rename or a rename back killed between two of its calls leaves under the two names
// of a pair, both taken now. Names that differ only in letter case count only where the
// folder lists both, since on a folder that ignores case they find one and the same entry.
enum class LeftOver {
    None,         // nothing of ours: the earlier name is someone's
    Finished,     // the pair is done now
    EarlierFreed, // the earlier name is free again: the file can move
};

LeftOver FinishWhatWasCutShort(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
                               const std::string& current, const std::string& earlier) {
    EntryInfo now;
    EntryInfo before;
    if (fs.Inspect(folder, current, false, now) != 0 ||
        fs.Inspect(folder, earlier, false, before) != 0 ||
        (SameButForLetterCase(current, earlier) &&
         !(listing.Lists(current) && listing.Lists(earlier)))) {
        return LeftOver::None;
    }
    if (now.device == before.device && now.inode == before.inode && now.links >= 2) {
        // One file under both names: the link was made, the old name not yet removed.
        return Remove(fs, folder, listing, current) ? LeftOver::Finished : LeftOver::None;
    }
    if (LooksReserved(now) && !LooksReserved(before)) {
        // The rename had reserved the new name and stopped before the file moved onto it.
        return Remove(fs, folder, listing, current) ? LeftOver::Finished : LeftOver::None;
    }
    if (LooksReserved(before) && !LooksReserved(now)) {
        // A rename back had reserved the earlier name and stopped before the file moved
        // onto it.
        return Remove(fs, folder, listing, earlier) ? LeftOver::EarlierFreed : LeftOver::None;
    }
    return LeftOver::None;
}

} // namespace

bool GiveNameBack(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
                  const std::string& current, const std::string& earlier) {
    if (RefusedPair(current, earlier) != PairRefusal::None) {
        return false;
    }
    if (current == earlier) {
        return EntryExists(fs, folder, current);
    }
    if (SameButForLetterCase(current, earlier) && listing.Lists(earlier) &&
        !listing.Lists(current) && EntryExists(fs, folder, current)) {
        // The folder ignores letter case and lists the file under its earlier spelling
        // already: the pairs of the passage a change of case took on such a file system,
        // recorded after this pair, gave it back before.
        return true;
    }
    const int error = RenameNoReplaceRespelling(fs, folder, listing, current, earlier);
    if (error != EEXIST) {
        return error == 0;
    }
    switch (FinishWhatWasCutShort(fs, folder, listing, current, earlier)) {
    case LeftOver::Finished:
        return true;
    case LeftOver::EarlierFreed:
        return RenameNoReplaceRespelling(fs, folder, listing, current, earlier) == 0;
    case LeftOver::None:
        break;
    }
    return false;
}

bool WalkRenameBack(const std::vector<std::string>& lines, const std::string& workingFolder,
                    FileSystem& fs, Pacer& pacer, RenameBackProgress& progress,
                    std::vector<std::string>& failures) {
    const int count = static_cast<int>(lines.size());
    const FolderHandle folder(fs, workingFolder);
    FolderListing listing(fs, folder);
    progress.SetMaximum(count);
    for (int j = count - 1; j >= 0; --j) {
        if (j % 2 == 1) {
            const std::string& current = lines[static_cast<std::size_t>(j)];
            const std::string& earlier = lines[static_cast<std::size_t>(j - 1)];
            PairOutcome outcome = PairOutcome::Restored;
            if (!GiveNameBack(fs, folder, listing, current, earlier)) {
                outcome = RefusedPair(current, earlier) == PairRefusal::None &&
                                  !EntryExists(fs, folder, current) &&
                                  EntryExists(fs, folder, earlier)
                              ? PairOutcome::NotReached
                              : PairOutcome::Failed;
                failures.push_back(current);
                failures.push_back(earlier);
            }
            progress.PairDone(j, outcome);
        }
        progress.SetPosition(j);
        pacer.ProcessEvents();
        pacer.Pause(kPauseMs);
        if (j > 0 && progress.StopRequested()) {
            progress.SetPosition(0);
            return false;
        }
    }
    progress.SetPosition(0);
    return true;
}

void CloseProtocol(const std::string& workingFolder, const std::vector<std::string>& walked,
                   FileSystem& fs, Pacer& pacer, Clock& clock, RenameBackResult& result) {
    const std::string protocolPath = workingFolder + ProtocolFileName;
    // Held from the closing block to the move, so that the other program's next block goes
    // into a fresh protocol, not into the copy.
    std::optional<ProtocolLock> protocol;
    try {
        protocol.emplace(protocolPath);
        if (ReadProtocolLines(*protocol) != walked) {
            // A run of the other program came in meanwhile: it must stay undoable.
            result.protocol = ProtocolOutcome::Changed;
            return;
        }
        RemoveRewritesCutShort(workingFolder, fs);
        AppendRenameBackBlock(*protocol, clock, fs);
    } catch (const Failure& failure) {
        result.protocol = ProtocolOutcome::AppendFailed;
        if (const auto* io = dynamic_cast<const IoError*>(&failure)) {
            result.errorNumber = io->ErrorNumber();
        }
        result.errorText = failure.what();
        fs.SyncFolder(Here(), workingFolder);
        return;
    }

    const std::string date = clock.ShortDate();
    int n = 0;
    while (n < kLastCopyNumber &&
           EntryExists(fs, Here(), workingFolder + ProtocolCopyName(n, date))) {
        ++n;
        pacer.Beep();
    }
    result.copyName = ProtocolCopyName(n, date);

    const int error = RenameNoReplace(fs, Here(), protocolPath, workingFolder + result.copyName);
    // What the closing message reports must survive a power cut. A failing sync has
    // nothing left to undo, so it is not reported.
    fs.SyncFolder(Here(), workingFolder);
    if (error == EEXIST && n == kLastCopyNumber) {
        result.protocol = ProtocolOutcome::AllNamesTaken;
    } else if (error != 0) {
        result.protocol = ProtocolOutcome::RenameFailed;
        result.errorNumber = error;
    }
}

RenameBackResult RenameBack(const std::vector<std::string>& lines, const std::string& workingFolder,
                            FileSystem& fs, Pacer& pacer, Clock& clock,
                            RenameBackProgress& progress) {
    RenameBackResult result;
    RefuseProtocolThatIsNoFile(workingFolder + ProtocolFileName);
    if (!WalkRenameBack(lines, workingFolder, fs, pacer, progress, result.failures)) {
        // Stopped part-way: the protocol keeps every pair, so a second rename back gives
        // the remaining files their names back too.
        result.protocol = ProtocolOutcome::Stopped;
        fs.SyncFolder(Here(), workingFolder);
        return result;
    }
    CloseProtocol(workingFolder, lines, fs, pacer, clock, result);
    return result;
}
