// Rename back from the lines of a protocol, and moving the protocol aside afterwards.
#include "protocol/rename_back.h"

#include <algorithm>
#include <cerrno>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/pacer.h"
#include "platform/rename_respelling.h"
#include "protocol/protocol_file.h"

namespace {

constexpr char kCopyPrefix[] = "Copy_";
constexpr char kCopyInfix[] = "_";
constexpr int kLastCopyNumber = 100;
constexpr int kPauseMs = 1;

// Renames the file named `current` back to `earlier`, never replacing a file. A pair
// that names the same file twice (one the run left as it was) is its own name already:
// done, as long as the file is there.
bool GiveNameBack(FileSystem& fs, const std::string& workingFolder, const std::string& current,
                  const std::string& earlier) {
    if (!IsBareFileName(current) || !IsBareFileName(earlier)) {
        return false;
    }
    // A heading pair (or one a damaged protocol shifted onto a heading line) must never
    // give a real file a heading's text.
    if (IsHeadingLine(current) || IsHeadingLine(earlier)) {
        return false;
    }
    if (current == earlier) {
        return fs.EntryExists(workingFolder + current);
    }
    return RenameNoReplaceRespelling(fs, workingFolder + current, workingFolder + earlier) == 0;
}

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

RenameBackResult RenameBack(const std::vector<std::string>& lines, const std::string& workingFolder,
                            FileSystem& fs, Pacer& pacer, Clock& clock,
                            RenameBackProgress& progress) {
    RenameBackResult result;
    const int count = static_cast<int>(lines.size());
    const std::string protocolPath = workingFolder + ProtocolFileName;
    RefuseProtocolThatIsNoFile(protocolPath);

    progress.SetMaximum(count);
    for (int j = count - 1; j >= 0; --j) {
        if (j % 2 == 1) {
            const std::string& current = lines[static_cast<std::size_t>(j)];
            const std::string& earlier = lines[static_cast<std::size_t>(j - 1)];
            if (!GiveNameBack(fs, workingFolder, current, earlier)) {
                result.failures.push_back(current);
                result.failures.push_back(earlier);
            }
        }
        progress.SetPosition(j);
        pacer.ProcessEvents();
        pacer.Pause(kPauseMs);
    }
    progress.SetPosition(0);

    try {
        AppendRenameBackBlock(protocolPath, clock, fs);
    } catch (const Failure& failure) {
        result.protocol = ProtocolOutcome::AppendFailed;
        if (const auto* io = dynamic_cast<const IoError*>(&failure)) {
            result.errorNumber = io->ErrorNumber();
        }
        result.errorText = failure.what();
        fs.SyncFolder(workingFolder);
        return result;
    }

    const std::string date = clock.ShortDate();
    int n = 0;
    while (n < kLastCopyNumber && fs.EntryExists(workingFolder + ProtocolCopyName(n, date))) {
        ++n;
        pacer.Beep();
    }
    result.copyName = ProtocolCopyName(n, date);

    const int error = fs.RenameNoReplace(protocolPath, workingFolder + result.copyName);
    // What the closing message reports must survive a power cut. A failing sync has
    // nothing left to undo, so it is not reported.
    fs.SyncFolder(workingFolder);
    if (error == EEXIST && n == kLastCopyNumber) {
        result.protocol = ProtocolOutcome::AllNamesTaken;
    } else if (error != 0) {
        result.protocol = ProtocolOutcome::RenameFailed;
        result.errorNumber = error;
    }
    return result;
}
