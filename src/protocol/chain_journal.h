// The protocol as the way back of a run with chains allowed: the run's block is written in
// two steps (the files moved aside first, then the other pairs appended to the same block),
// and a run that was taken back leaves a rename-back block in its place.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/chain_run.h"
#include "protocol/protocol_file.h"

class Clock;
class FileSystem;

class ProtocolChainJournal : public ChainJournal {
  public:
    // The protocol of `folder` (with its '/').
    ProtocolChainJournal(std::string folder, Clock& clock, FileSystem& fs);

    void Begin(const std::vector<std::string>& rows) override;
    // Refused (Failure) when another program wrote to the protocol since Begin.
    void Append(const std::vector<std::string>& rows) override;
    int Passage(const std::string& oldName, const std::string& passage,
                const std::string& newName) override;
    void DropAppended() override;
    void Undone() override;

  private:
    // Reads the protocol and finds the run's block in it: lines [begin, end).
    std::vector<std::string> Located(std::size_t& begin, std::size_t& end) const;

    std::string folder_;
    Clock& clock_;
    FileSystem& fs_;
    RunBlock block_;
    std::size_t firstRows_ = 0;
    // Once the block was rewritten: the protocol's lines as this run left them, and where
    // its block lies among them.
    bool rewritten_ = false;
    std::vector<std::string> lines_;
    std::size_t blockBegin_ = 0;
    std::size_t blockEnd_ = 0;
};
