// Applying a test run with chains allowed: in the order the test run chose, each cycle's
// first file moved aside under its temporary name before anything else moves. The run is one
// piece: when a rename fails (or a stop is asked), every rename it made is undone in reverse,
// so that no file is left under a temporary name or half-way along a chain.
//
// The way back is written in two steps within one block, so that at every moment a pair that
// is recorded but not yet carried out still finds its old name held by its own file (which is
// what lets the rename back walk the block in reverse and be exact wherever the run stops):
// the heading and the pairs that move files aside first, then, once those are done, the other
// pairs in the order they are carried out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/rename_run.h"

struct ChainRun;

// Where a run with chains records its way back. Every call is on disk when it returns;
// a failure is thrown as a Failure.
class ChainJournal {
  public:
    virtual ~ChainJournal() = default;
    // Before the first rename: a new block with these pairs (old, new, old, new, ...).
    virtual void Begin(const std::vector<std::string>& rows) = 0;
    // Further pairs at the end of that block.
    virtual void Append(const std::vector<std::string>& rows) = 0;
    // A file goes from `oldName` over the fresh name `passage` to `newName` (a change of
    // letter case where the file system keeps the old spelling): both pairs at the end of the
    // block, before the file takes the passage. Returns 0 or the error number (no Failure).
    virtual int Passage(const std::string& oldName, const std::string& passage,
                        const std::string& newName) = 0;
    // The appended pairs (passages included) were all undone: they leave the block again, so
    // that the files moved aside can take back their names.
    virtual void DropAppended() = 0;
    // Every rename of the run was undone: the block gives way to a rename-back block.
    virtual void Undone() = 0;
};

// A run without a protocol.
class NoChainJournal : public ChainJournal {
  public:
    void Begin(const std::vector<std::string>&) override {}
    void Append(const std::vector<std::string>&) override {}
    int Passage(const std::string&, const std::string&, const std::string&) override { return 0; }
    void DropAppended() override {}
    void Undone() override {}
};

// Lines for the error window when the run was taken back.
inline constexpr std::string_view kChainRunUndone =
    "  Alle Umbenennungen dieses Durchgangs wurden zurückgenommen ";
// Undoing stopped at a file that could not take its name back: the old name, two blanks, the
// name it is under, the reason, then this line.
inline constexpr std::string_view kChainUndoIncomplete =
    "  Nicht alles zurückgenommen: ZURÜCK-BENENNEN gibt die übrigen Namen zurück ";

struct ChainRunResult : RenameRunResult {
    // A rename failed or a stop was asked, and the renames made were undone (all of them
    // unless UndoIncomplete).
    bool Undone = false;
    bool UndoIncomplete = false;
    // What the journal failed with after the run had begun (empty when it did not).
    std::string JournalFailure;
};

// The rows of the first step and of the second: the pairs moving files aside, then every
// other pair in run order (a file moved aside goes from its temporary name). Without cycles
// everything is in the first.
struct ChainRows {
    std::vector<std::string> first;
    std::vector<std::string> second;
};
ChainRows ChainJournalRows(const std::vector<std::string>& rows, const ChainRun& chains);

// Runs the renames of `chains` for the files `selectedFiles` with the new names in `rows`
// (bare names in `workingFolder`, the folder the files were loaded from). Throws what
// journal.Begin throws, before anything is renamed. Files the test run excluded count as
// failures, as in ExecuteRenames.
ChainRunResult ExecuteChainRenames(const std::vector<std::string>& selectedFiles,
                                   const std::vector<std::string>& rows,
                                   const std::vector<bool>& excluded, const ChainRun& chains,
                                   const std::string& workingFolder, FileSystem& fs, Pacer& pacer,
                                   RenameRunObserver& observer, ChainJournal& journal);
