// Writing a chain run's block in two steps, and replacing it when the run was taken back.
#include "protocol/chain_journal.h"

#include "platform/failure.h"
#include "protocol/protocol_file.h"
#include "protocol/rename_back_newest.h"

ProtocolChainJournal::ProtocolChainJournal(std::string folder, Clock& clock, FileSystem& fs)
    : folder_(std::move(folder)), clock_(clock), fs_(fs) {}

void ProtocolChainJournal::Begin(const std::vector<std::string>& rows) {
    WriteRenameProtocol(folder_, rows, clock_, fs_);
    lines_ = ReadProtocolLines(folder_ + ProtocolFileName);
    blockEnd_ = lines_.size();
    blockBegin_ = blockEnd_ - rows.size() - 2;
}

void ProtocolChainJournal::Append(const std::vector<std::string>& rows) {
    if (ReadProtocolLines(folder_ + ProtocolFileName) != lines_) {
        throw Failure(kProtocolChangedMeanwhile);
    }
    std::vector<std::string> longer = lines_;
    longer.insert(longer.end(), rows.begin(), rows.end());
    ReplaceProtocolLines(folder_, lines_, longer, fs_);
    lines_ = std::move(longer);
    blockEnd_ = lines_.size();
    appended_ = rows.size();
}

void ProtocolChainJournal::DropAppended() {
    std::vector<std::string> shorter = lines_;
    const auto end = shorter.begin() + static_cast<std::ptrdiff_t>(blockEnd_);
    shorter.erase(end - static_cast<std::ptrdiff_t>(appended_), end);
    ReplaceProtocolLines(folder_, lines_, shorter, fs_);
    lines_ = std::move(shorter);
    blockEnd_ -= appended_;
    appended_ = 0;
}

void ProtocolChainJournal::Undone() {
    std::vector<std::string> replaced(lines_.begin(),
                                      lines_.begin() + static_cast<std::ptrdiff_t>(blockBegin_));
    replaced.push_back(ProtocolHeading(clock_));
    replaced.push_back(RenameBackLine());
    replaced.insert(replaced.end(), lines_.begin() + static_cast<std::ptrdiff_t>(blockEnd_),
                    lines_.end());
    ReplaceProtocolLines(folder_, lines_, replaced, fs_);
    lines_ = std::move(replaced);
    blockEnd_ = blockBegin_ + 2;
}
