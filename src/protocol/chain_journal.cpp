// Writing a chain run's block in two steps, and rewriting it when the run is taken back.
#include "protocol/chain_journal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/failure.h"
#include "protocol/rename_back_newest.h"

namespace {

// How many lines the protocol's first `bytes` bytes hold (each ends with LF).
std::size_t LinesUpTo(const std::string& path, off_t bytes) {
    // Opened without following a link and without blocking, so a FIFO put in the protocol's place
    // cannot stall the count.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw IoError(errno);
    }
    std::size_t lines = 0;
    char buffer[1 << 16];
    off_t left = bytes;
    // Counts LF bytes only, so CRLF lines count once. Example: "a\r\nb\r\n" with bytes = 6 gives
    // 2. A file shorter than `bytes` stops at its end.
    while (left > 0) {
        const ssize_t got =
            ::read(fd, buffer, static_cast<std::size_t>(std::min<off_t>(left, sizeof buffer)));
        if (got <= 0) {
            break;
        }
        lines += static_cast<std::size_t>(std::count(buffer, buffer + got, '\n'));
        left -= got;
    }
    ::close(fd);
    return lines;
}

} // namespace

ProtocolChainJournal::ProtocolChainJournal(std::string folder, Clock& clock, FileSystem& fs)
    : folder_(std::move(folder)), clock_(clock), fs_(fs) {}

void ProtocolChainJournal::Begin(const std::vector<std::string>& rows) {
    block_ = WriteRenameProtocol(folder_, rows, clock_, fs_);
    // Located needs this count to know how many lines the block has before the appended rows.
    firstRows_ = rows.size();
}

void ProtocolChainJournal::Append(const std::vector<std::string>& rows) {
    JoinRunBlock(block_, rows, fs_);
}

int ProtocolChainJournal::Passage(const std::string& oldName, const std::string& passage,
                                  const std::string& newName) {
    if (rewritten_) {
        // Only the files moved aside are still to go back, and they take no passage of their
        // own there; one that did would find its pairs refused.
        return EBUSY;
    }
    return JoinPassage(block_, oldName, passage, newName, fs_);
}

std::vector<std::string> ProtocolChainJournal::Located(std::size_t& begin, std::size_t& end) const {
    std::vector<std::string> lines = ReadProtocolLines(block_.path);
    end = LinesUpTo(block_.path, block_.end);
    const std::size_t length = 2 + firstRows_ + block_.joined.size();
    if (end > lines.size() || end < length || !IsHeadingLine(lines[end - length])) {
        throw Failure(kProtocolChangedMeanwhile);
    }
    begin = end - length;
    return lines;
}

// Keeps the heading, signature and first rows. It also keeps the rewritten lines and the block's
// place in them, because block_.end no longer marks the block once the protocol is rewritten, and
// Undone uses them.
void ProtocolChainJournal::DropAppended() {
    std::size_t begin = 0;
    std::size_t end = 0;
    const std::vector<std::string> lines = Located(begin, end);
    std::vector<std::string> shorter = lines;
    const auto blockEnd = shorter.begin() + static_cast<std::ptrdiff_t>(end);
    shorter.erase(blockEnd - static_cast<std::ptrdiff_t>(block_.joined.size()), blockEnd);
    ReplaceProtocolLines(folder_, lines, shorter, fs_);
    rewritten_ = true;
    lines_ = std::move(shorter);
    blockBegin_ = begin;
    blockEnd_ = end - block_.joined.size();
}

// Replaces the whole block, wherever it lies, with a heading and the rename-back line, and keeps
// the lines after it. After a rewrite, it works from the lines saved then instead of locating the
// block again.
void ProtocolChainJournal::Undone() {
    std::vector<std::string> lines;
    std::size_t begin = blockBegin_;
    std::size_t end = blockEnd_;
    if (rewritten_) {
        lines = lines_;
    } else {
        lines = Located(begin, end);
    }
    std::vector<std::string> replaced(lines.begin(),
                                      lines.begin() + static_cast<std::ptrdiff_t>(begin));
    replaced.push_back(ProtocolHeading(clock_));
    replaced.push_back(RenameBackLine());
    replaced.insert(replaced.end(), lines.begin() + static_cast<std::ptrdiff_t>(end), lines.end());
    ReplaceProtocolLines(folder_, lines, replaced, fs_);
    rewritten_ = true;
    lines_ = std::move(replaced);
    blockBegin_ = begin;
    blockEnd_ = begin + 2;
}
