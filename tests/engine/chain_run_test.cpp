// The run with chains allowed, on a real folder: the order and the journal's two steps, and
// a failure at any rename taking the whole run back with no file left under a temporary name.
#include "engine/chain_run.h"

#include <gtest/gtest.h>
#include <map>

#include "engine/test_run.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "support/forwarding_file_system.h"
#include "support/recording_pacer.h"
#include "support/temp_dir.h"

namespace {

using Names = std::map<std::string, std::string>; // name -> content

// The real file system with the folder as the current one; the k-th no-replace rename (from
// 1; 0 for none) fails with EACCES.
class FolderFileSystem : public RealFileSystemIn {
  public:
    using RealFileSystemIn::RealFileSystemIn;
    // Counts every no-replace rename, whether made by the run or its undo. The call numbered
    // failAt returns EACCES without renaming; the others reach the real folder. failAt 0 never
    // matches, since the count starts at 1.
    int RenameWithNoReplaceFlag(const FolderHandle& folder, const std::string& from,
                                const std::string& to) override {
        if (++renames == failAt) {
            return EACCES;
        }
        return ForwardingFileSystem::RenameWithNoReplaceFlag(folder, from, to);
    }

    int failAt = 0;
    int renames = 0;
};

// Keeps every call and the block as a protocol would hold it.
class RecordingJournal : public ChainJournal {
  public:
    // Begin replaces the whole block. Append adds rows and counts them, but throws before changing
    // anything when failAppend is set.
    void Begin(const std::vector<std::string>& rows) override {
        calls.push_back("begin");
        block = rows;
    }
    void Append(const std::vector<std::string>& rows) override {
        calls.push_back("append");
        if (failAppend) {
            throw Failure("voll");
        }
        appended += rows.size();
        block.insert(block.end(), rows.begin(), rows.end());
    }
    int Passage(const std::string& oldName, const std::string& passage,
                const std::string& newName) override {
        calls.push_back("passage");
        // A passage is kept as two renames: old name to passage name, then passage name to new
        // name.
        block.insert(block.end(), {oldName, passage, passage, newName});
        appended += 4;
        return 0;
    }
    void DropAppended() override {
        calls.push_back("drop");
        // Removes everything Append and Passage added, leaving the Begin block. appended is never
        // reset, so each journal serves only one run.
        block.resize(block.size() - appended);
    }
    void Undone() override {
        calls.push_back("undone");
        block.clear();
    }

    std::vector<std::string> calls;
    std::vector<std::string> block;
    std::size_t appended = 0;
    bool failAppend = false;
};

struct Folder {
    TempDir dir;
    Names before;

    // Each file gets its own content, so Now() can show which file ended under which name.
    explicit Folder(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            before[name] = "content of " + name;
            dir.Touch(name, before[name]);
        }
    }
    Names Now() const {
        Names now;
        for (const std::string& name : dir.Names()) {
            now[name] = dir.Read(name);
        }
        return now;
    }
};

struct Ran {
    TestRunResult plan;
    ChainRunResult result;
};

// Numbers the files from `start` in load order (keeping ".txt") and runs the result.
Ran NumberAndRun(Folder& folder, const std::vector<std::string>& names, FolderFileSystem& fs,
                 ChainJournal& journal, const char32_t* start = U"1") {
    TRenameOptions options;
    options.NumberingEnabled = true;
    options.FillPattern = U"";
    options.StartNumber = start;
    options.SkipCount = U"4";
    options.ChainsEnabled = true;
    std::vector<std::string> files;
    std::vector<std::string> rows;
    for (const std::string& name : names) {
        files.push_back(folder.dir / name);
        rows.push_back(name);
        rows.emplace_back();
    }
    TestRunObserver quiet;
    Ran ran;
    // The same fs serves the plan and the run. The plan's rows, exclusions and chain order feed
    // ExecuteChainRenames unchanged.
    ran.plan = PlanTestRun(options, files, rows, U"9", fs, quiet);
    EXPECT_FALSE(ran.plan.Faulty()) << ran.plan.ErrorLines.front();
    RecordingPacer pacer;
    RenameRunObserver observer;
    ran.result = ExecuteChainRenames(files, ran.plan.Rows, ran.plan.Excluded, *ran.plan.Chains,
                                     fs.CurrentFolder(), fs, pacer, observer, journal);
    return ran;
}

// A swap (2 ↔ 1), a chain (8 → 4 → 3) and a three-cycle (6 → 5, 7 → 6, 5 → 7).
const std::vector<std::string> kMixed = {"2.txt", "1.txt", "4.txt", "8.txt",
                                         "6.txt", "7.txt", "5.txt"};

Names Renumbered(const Folder& folder) {
    Names after;
    // File i ends as (i+1).txt, so that name must hold the content first written under kMixed[i].
    for (std::size_t i = 0; i < kMixed.size(); ++i) {
        after[std::to_string(i + 1) + ".txt"] = folder.before.at(kMixed[i]);
    }
    return after;
}

TEST(ChainRun, RecordsTheFilesMovedAsideFirstThenTheRestInTheOrderItRenames) {
    Folder folder(kMixed);
    FolderFileSystem fs(folder.dir.Path());
    RecordingJournal journal;
    const Ran ran = NumberAndRun(folder, kMixed, fs, journal);

    EXPECT_EQ(folder.Now(), Renumbered(folder));
    EXPECT_FALSE(ran.result.Undone);
    EXPECT_EQ(ran.result.Renamed, 7);
    EXPECT_EQ(ran.result.Failures, 0);
    // Begin takes the two moves aside, and a single Append takes the rest.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"begin", "append"}));
    // TemporaryNames is indexed by file. File 0 (2.txt) is put aside for the swap and file 4
    // (6.txt) for the cycle, each being the first of its cycle in load order.
    const std::string& swapAside = ran.plan.Chains->TemporaryNames[0];
    const std::string& cycleAside = ran.plan.Chains->TemporaryNames[4];
    EXPECT_NE(swapAside, cycleAside);
    EXPECT_EQ(journal.block,
              (std::vector<std::string>{"2.txt", swapAside, "6.txt", cycleAside, // aside first
                                        "1.txt", "2.txt", swapAside, "1.txt",    // the swap
                                        "4.txt", "3.txt", "8.txt", "4.txt",      // the chain
                                        "7.txt", "6.txt", "5.txt", "7.txt",      // the cycle
                                        cycleAside, "5.txt"}));
}

TEST(ChainRun, WithoutCyclesEverythingIsRecordedAtOnce) {
    const std::vector<std::string> shift = {"1.txt", "2.txt", "3.txt"};
    Folder folder(shift);
    FolderFileSystem fs(folder.dir.Path());
    RecordingJournal journal;
    // Numbered from 2: each takes the next one's name.
    NumberAndRun(folder, shift, fs, journal, U"2");
    EXPECT_EQ(folder.Now(), (Names{{"2.txt", folder.before["1.txt"]},
                                   {"3.txt", folder.before["2.txt"]},
                                   {"4.txt", folder.before["3.txt"]}}));
    // With no file put aside, Begin takes the whole block and Append is never called. The renames
    // start at the free end, 3.txt → 4.txt.
    EXPECT_EQ(journal.calls, std::vector<std::string>{"begin"});
    EXPECT_EQ(journal.block,
              (std::vector<std::string>{"3.txt", "4.txt", "2.txt", "3.txt", "1.txt", "2.txt"}));
}

TEST(ChainRun, AFailureAtAnyRenameTakesTheWholeRunBack) {
    // 2 files aside, then 7 renames: every one of the nine fails once.
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE("rename " + std::to_string(k) + " fails");
        Folder folder(kMixed);
        FolderFileSystem fs(folder.dir.Path());
        fs.failAt = k;
        RecordingJournal journal;
        const Ran ran = NumberAndRun(folder, kMixed, fs, journal);

        // Whichever rename fails, the folder must end exactly as it began, with no temporary name
        // left.
        EXPECT_EQ(folder.Now(), folder.before);
        EXPECT_TRUE(ran.result.Undone);
        EXPECT_FALSE(ran.result.UndoIncomplete);
        EXPECT_EQ(ran.result.Renamed, 0);
        EXPECT_EQ(ran.result.Failures, 1);
        ASSERT_FALSE(ran.result.ErrorLines.empty());
        EXPECT_EQ(ran.result.ErrorLines.size(), 2u);
        EXPECT_EQ(ran.result.ErrorLines.back(), kChainRunUndone);
        // A failure at rename 1 or 2 hits the moves aside before Append, so only Undone follows.
        // Later failures first drop the appended rows.
        const std::vector<std::string> calls =
            k <= 2 ? std::vector<std::string>{"begin", "undone"}
                   : std::vector<std::string>{"begin", "append", "drop", "undone"};
        EXPECT_EQ(journal.calls, calls);
    }
}

TEST(ChainRun, AJournalThatCannotTakeTheRestPutsTheFilesMovedAsideBack) {
    Folder folder(kMixed);
    FolderFileSystem fs(folder.dir.Path());
    RecordingJournal journal;
    journal.failAppend = true;
    // Append throws after the two moves aside. The run must put those files back and report the
    // journal's message. No drop follows, because the failed Append added nothing.
    const Ran ran = NumberAndRun(folder, kMixed, fs, journal);
    EXPECT_EQ(folder.Now(), folder.before);
    EXPECT_TRUE(ran.result.Undone);
    EXPECT_EQ(ran.result.JournalFailure, "voll");
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"begin", "append", "undone"}));
}

} // namespace
