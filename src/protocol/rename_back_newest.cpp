// Undoing the newest run, and rewriting the protocol without it in one step.
#include "protocol/rename_back_newest.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"
#include "platform/file_system.h"
#include "protocol/protocol_file.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr mode_t kProtocolMode = 0644;

bool HasPairs(const ProtocolBlock& block) {
    return block.end - block.begin > 2;
}

// Passes everything on with indices into the whole protocol, and keeps which pairs are
// done: given back now, or found given back already (by a rename back that was stopped or
// killed before it could rewrite the protocol).
class OffsetProgress : public RenameBackProgress {
  public:
    OffsetProgress(RenameBackProgress& outer, int offset) : outer_(outer), offset_(offset) {}
    void SetMaximum(int maximum) override { outer_.SetMaximum(offset_ + maximum); }
    void SetPosition(int position) override { outer_.SetPosition(offset_ + position); }
    void PairDone(int j, PairOutcome outcome) override {
        if (outcome != PairOutcome::Failed) {
            restored_.insert(offset_ + j);
        }
        outcomes_[offset_ + j] = outcome;
        outer_.PairDone(offset_ + j, outcome);
    }
    bool StopRequested() override { return outer_.StopRequested(); }

    const std::set<int>& Restored() const { return restored_; }
    const std::map<int, PairOutcome>& Outcomes() const { return outcomes_; }

  private:
    RenameBackProgress& outer_;
    int offset_;
    std::set<int> restored_;
    std::map<int, PairOutcome> outcomes_;
};

void WriteAllTo(FileSystem& fs, int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = fs.WriteSome(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw IoError(written < 0 ? errno : ENOSPC);
        }
        done += static_cast<std::size_t>(written);
    }
}

// True when the file begins with a block's heading, as every rewritten protocol does: a file
// of the user's that happens to bear a rewrite's name is never taken for one.
bool StartsAsAProtocol(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::string start(kHeadingStart.size(), '\0');
    const ssize_t got = ::pread(fd, start.data(), start.size(), 0);
    ::close(fd);
    return got == static_cast<ssize_t>(start.size()) && start == kHeadingStart;
}

} // namespace

std::vector<ProtocolBlock> ProtocolBlocks(const std::vector<std::string>& lines) {
    std::vector<ProtocolBlock> blocks;
    for (std::size_t k = 0; k + 1 < lines.size(); k += 2) {
        if (IsHeadingLine(lines[k]) && IsHeadingLine(lines[k + 1])) {
            if (!blocks.empty()) {
                blocks.back().end = k;
            }
            blocks.push_back({k, lines.size()});
        }
    }
    return blocks;
}

bool NewestRun(const std::vector<std::string>& lines, ProtocolBlock& run) {
    const std::vector<ProtocolBlock> blocks = ProtocolBlocks(lines);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        if (HasPairs(*it)) {
            run = *it;
            return true;
        }
    }
    return false;
}

std::vector<std::string> ProtocolLinesWithout(const std::vector<std::string>& lines,
                                              const std::set<int>& pairLines) {
    std::vector<bool> dropped(lines.size(), false);
    for (const int j : pairLines) {
        if (j >= 1 && static_cast<std::size_t>(j) < lines.size()) {
            dropped[static_cast<std::size_t>(j)] = true;
            dropped[static_cast<std::size_t>(j) - 1] = true;
        }
    }
    for (const ProtocolBlock& block : ProtocolBlocks(lines)) {
        if (HasPairs(block) &&
            std::all_of(dropped.begin() + static_cast<std::ptrdiff_t>(block.begin) + 2,
                        dropped.begin() + static_cast<std::ptrdiff_t>(block.end),
                        [](bool d) { return d; })) {
            dropped[block.begin] = true;
            dropped[block.begin + 1] = true;
        }
    }
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!dropped[i]) {
            kept.push_back(lines[i]);
        }
    }
    return kept;
}

std::set<int> NeverCarriedOut(const std::vector<std::string>& lines,
                              const std::map<int, PairOutcome>& outcomes,
                              const std::function<bool(int)>& oldNameHeld) {
    // The pairs are judged within their block: names are keyed by (block, name).
    const std::vector<ProtocolBlock> blocks = ProtocolBlocks(lines);
    const auto blockOf = [&blocks](int j) {
        const auto after = std::upper_bound(
            blocks.begin(), blocks.end(), static_cast<std::size_t>(j),
            [](std::size_t line, const ProtocolBlock& b) { return line < b.begin; });
        return after - blocks.begin(); // 0 for lines before the first heading
    };
    using Key = std::pair<std::ptrdiff_t, std::string>;
    std::map<Key, int> firstFilled; // new name → first pair given back
    for (const auto& [j, outcome] : outcomes) {
        const std::string& current = lines[static_cast<std::size_t>(j)];
        if (outcome == PairOutcome::Restored && current != lines[static_cast<std::size_t>(j) - 1]) {
            firstFilled.try_emplace({blockOf(j), current}, j);
        }
    }
    // In the run's order, so that a pair waiting for one never carried out is known too. Per
    // name: the pair that last gave it up, while no later pair has taken it again.
    std::map<Key, int> freedBy;
    std::set<int> never;
    for (const auto& [j, outcome] : outcomes) {
        const std::string& current = lines[static_cast<std::size_t>(j)];
        const std::string& earlier = lines[static_cast<std::size_t>(j) - 1];
        const Key newName{blockOf(j), current};
        if (outcome == PairOutcome::Failed) {
            const auto filled = firstFilled.find({blockOf(j), earlier});
            const auto freed = freedBy.find(newName);
            if ((filled != firstFilled.end() && filled->second < j) ||
                (freed != freedBy.end() &&
                 (outcomes.at(freed->second) != PairOutcome::Failed ||
                  never.contains(freed->second)) &&
                 oldNameHeld(j))) {
                never.insert(j);
            }
        }
        freedBy.erase(newName);
        freedBy[{blockOf(j), earlier}] = j;
    }
    return never;
}

NewestRunResult RenameBackNewestRun(const std::vector<std::string>& lines,
                                    const std::string& workingFolder, FileSystem& fs, Pacer& pacer,
                                    Clock& clock, RenameBackProgress& progress) {
    NewestRunResult result;
    RefuseProtocolThatIsNoFile(workingFolder + ProtocolFileName);
    if (!NewestRun(lines, result.run)) {
        result.nothingToUndo = true;
        return result;
    }
    const std::vector<std::string> block(
        lines.begin() + static_cast<std::ptrdiff_t>(result.run.begin),
        lines.begin() + static_cast<std::ptrdiff_t>(result.run.end));

    OffsetProgress tracked(progress, static_cast<int>(result.run.begin));
    if (!WalkRenameBack(block, workingFolder, fs, pacer, tracked, result.back.failures)) {
        result.back.protocol = ProtocolOutcome::Stopped;
    }

    // The protocol without the pairs that got their names back, nor those the run never
    // carried out.
    std::set<int> done = tracked.Restored();
    if (result.back.protocol != ProtocolOutcome::Stopped) {
        const FolderHandle folder(fs, workingFolder);
        done.merge(NeverCarriedOut(lines, tracked.Outcomes(), [&](int j) {
            return EntryExists(fs, folder, lines[static_cast<std::size_t>(j) - 1]);
        }));
    }
    const std::vector<std::string> kept = ProtocolLinesWithout(lines, done);

    result.runRemoved = result.back.protocol != ProtocolOutcome::Stopped &&
                        2 * done.size() + 2 == result.run.end - result.run.begin;
    ProtocolBlock left;
    if (!NewestRun(kept, left) && result.back.protocol != ProtocolOutcome::Stopped) {
        // No run is left to undo: closed and moved aside like after a full rename back.
        result.closed = true;
        CloseProtocol(workingFolder, lines, fs, pacer, clock, result.back);
        return result;
    }
    try {
        ReplaceProtocolLines(workingFolder, lines, kept, fs);
        result.rewritten = true;
    } catch (const Failure& failure) {
        result.rewriteFailed = true;
        result.errorText = failure.what();
    }
    return result;
}

void RemoveRewritesCutShort(const std::string& folder, FileSystem& fs) {
    std::vector<std::string> names;
    if (fs.ListNames(Here(), folder, names) != 0) {
        return;
    }
    const std::string_view prefix = kProtocolRewritePrefix;
    for (const std::string& name : names) {
        if (!name.starts_with(prefix)) {
            continue;
        }
        const std::string_view number = std::string_view(name).substr(prefix.size());
        if (!number.empty() && std::all_of(number.begin(), number.end(),
                                           [](char c) { return c >= '0' && c <= '9'; })) {
            EntryInfo info;
            if (fs.Inspect(Here(), folder + name, false, info) == 0 && S_ISREG(info.mode) &&
                StartsAsAProtocol(folder + name)) {
                fs.RemoveFile(Here(), folder + name);
            }
        }
    }
}

void ReplaceProtocolLines(const std::string& folder, const std::vector<std::string>& readLines,
                          const std::vector<std::string>& newLines, FileSystem& fs) {
    const std::string path = folder + ProtocolFileName;
    // Held from the comparison to the replacement, so that no line the other program
    // appends in between is lost.
    const ProtocolLock protocol(path);
    const std::vector<std::string> now = ReadProtocolLines(protocol);
    if (now.size() < readLines.size() ||
        !std::equal(readLines.begin(), readLines.end(), now.begin())) {
        throw Failure(kProtocolChangedMeanwhile);
    }
    std::string content;
    for (const std::string& line : newLines) {
        content += line;
        content += kLineEnd;
    }
    for (std::size_t i = readLines.size(); i < now.size(); ++i) {
        content += now[i];
        content += kLineEnd;
    }

    RemoveRewritesCutShort(folder, fs);
    const std::string fresh = folder + kProtocolRewritePrefix + std::to_string(::getpid());
    const int fd =
        ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kProtocolMode);
    if (fd < 0) {
        throw IoError(errno);
    }
    int error = 0;
    try {
        WriteAllTo(fs, fd, content);
        // A sync the file system does not offer is skipped, as for every protocol write.
        const int synced = fs.SyncFile(fd);
        if (synced != 0 && !NotOffered(synced)) {
            error = synced;
        }
    } catch (const IoError& failure) {
        error = failure.ErrorNumber();
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(fresh.c_str());
        throw IoError(error);
    }
    // The protocol is ours to replace: the one step that makes the new one take its place.
    if (const int replaced = fs.RenameReplacing(Here(), fresh, path); replaced != 0) {
        ::unlink(fresh.c_str());
        throw IoError(replaced);
    }
    fs.SyncFolder(Here(), folder);
}
