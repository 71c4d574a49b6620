// Undoing only the newest run: finding the runs of a protocol, leaving out the pairs given
// back, and replacing the protocol in one step.
#include "protocol/rename_back_newest.h"

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"
#include "protocol/protocol_file.h"
#include "support/failing_writes.h"
#include "support/fixed_clock.h"
#include "support/recording_pacer.h"
#include "support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kHead = "°°°  Protokoll  >  > > > > >>> ERSTELLT AM 14.12.2025 UHRZEIT 09:05:03";
const std::string kSign = "°°°  Selvokari  Dateinamen-Editor  Morvelan  >>>  UMBENANNT  ";

TEST(NewestRun, FindsTheNewestBlockThatRecordsPairs) {
    const Lines lines = {kHead, kSign, "a", "b", kHead, kSign, "b", "c", "d", "e", kHead, kSign};
    const auto blocks = ProtocolBlocks(lines);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[1].begin, 4u);
    EXPECT_EQ(blocks[1].end, 10u);
    ProtocolBlock run;
    ASSERT_TRUE(NewestRun(lines, run));
    EXPECT_EQ(run.begin, 4u);
    EXPECT_EQ(run.end, 10u);
    EXPECT_FALSE(NewestRun({kHead, kSign}, run));
}

TEST(NewestRun, LeavesOutThePairsGivenBackAndRunsWithNoneLeft) {
    const Lines lines = {kHead, kSign, "a", "b", kHead, kSign, "b", "c", "d", "e"};
    struct Case {
        const char* label;
        std::set<int> given;
        Lines kept;
    };
    const Case cases[] = {
        {"one pair of the newest run", {9}, {kHead, kSign, "a", "b", kHead, kSign, "b", "c"}},
        {"the newest run whole", {7, 9}, {kHead, kSign, "a", "b"}},
        {"everything", {3, 7, 9}, {}},
        {"nothing", {}, lines},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProtocolLinesWithout(lines, c.given), c.kept) << c.label;
    }
}

TEST(NewestRun, ReplacesTheProtocolKeepingWhatWasAppendedSince) {
    TempDir dir;
    FixedClock clock;
    WriteRenameProtocol(dir.Path(), {"a", "b"}, clock);
    const Lines read = ReadProtocolLines(dir / ProtocolFileName);
    WriteRenameProtocol(dir.Path(), {"c", "d"}, clock);

    ReplaceProtocolLines(dir.Path(), read, {"x"}, SystemFileSystem());

    EXPECT_EQ(dir.Read(ProtocolFileName), "x\r\n" + kHead + "\r\n" + kSign + "\r\nc\r\nd\r\n");
    EXPECT_EQ(dir.Names(), std::set<std::string>{ProtocolFileName});

    // A protocol that no longer begins with the lines read is left alone.
    EXPECT_THROW(ReplaceProtocolLines(dir.Path(), read, {}, SystemFileSystem()), Failure);
    EXPECT_EQ(ReadProtocolLines(dir / ProtocolFileName).front(), "x");
}

// The new protocol is on disk before it takes the old one's place, and its name is made
// durable after: otherwise a power cut can leave an empty protocol, or bring the old one back
// with pairs already given back. A sync that fails leaves the old protocol as it was; one the
// file system does not offer is skipped.
TEST(NewestRun, TheRewriteIsOnDiskBeforeItReplacesTheProtocol) {
    struct Case {
        const char* label;
        int syncFile;
        std::vector<std::string> events;
        int thrown; // 0: replaced
    };
    const Case cases[] = {
        {"synced", 0, {"write", "sync file", "replace", "sync folder"}, 0},
        {"file sync not offered", EINVAL, {"write", "sync file", "replace", "sync folder"}, 0},
        {"file sync fails", EIO, {"write", "sync file"}, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        FixedClock clock;
        WriteRenameProtocol(dir.Path(), {"a", "b"}, clock);
        const std::string before = dir.Read(ProtocolFileName);
        FailingWrites recorder;
        recorder.syncFileAnswer = c.syncFile;
        int thrown = 0;
        try {
            ReplaceProtocolLines(dir.Path(), ReadProtocolLines(dir / ProtocolFileName), {"x"},
                                 recorder);
        } catch (const IoError& e) {
            thrown = e.ErrorNumber();
        }
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(dir.Read(ProtocolFileName), c.thrown == 0 ? "x\r\n" : before);
        EXPECT_EQ(dir.Names(), std::set<std::string>{ProtocolFileName});
        if (c.thrown == 0) {
            EXPECT_EQ(recorder.syncedFolders, std::vector<std::string>{dir.Path()});
        }
    }
}

// A link found under the rewrite's fresh name is never written through: what it leads to,
// someone's file or a name nobody has taken, stays as it was, and the protocol stays a plain
// file.
TEST(NewestRun, TheRewriteNeverWritesThroughALinkUnderItsFreshName) {
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
        TempDir dir;
        TempDir elsewhere;
        if (!dangling) {
            elsewhere.Touch("target", "someone's file");
        }
        FixedClock clock;
        WriteRenameProtocol(dir.Path(), {"a", "b"}, clock);
        const std::string before = dir.Read(ProtocolFileName);
        const std::string fresh = kProtocolRewritePrefix + std::to_string(::getpid());
        ASSERT_EQ(::symlink((elsewhere / "target").c_str(), (dir / fresh).c_str()), 0);

        try {
            ReplaceProtocolLines(dir.Path(), ReadProtocolLines(dir / ProtocolFileName), {"x"},
                                 SystemFileSystem());
        } catch (const Failure&) {
        }

        if (dangling) {
            EXPECT_FALSE(elsewhere.Has("target"));
        } else {
            EXPECT_EQ(elsewhere.Read("target"), "someone's file");
        }
        struct stat st {};
        ASSERT_EQ(::lstat((dir / ProtocolFileName).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        const std::string after = dir.Read(ProtocolFileName);
        EXPECT_TRUE(after == before || after == "x\r\n") << after;
    }
}

// A run that swapped three names in a ring (2 → T aside, 3 → 2, 1 → 3, T → 1) and was killed
// after k of its renames. The first undo of the newest run gives every file its first name
// back; a second one finds nothing left to move, however many pairs the first could not give
// back because the run never carried them out.
TEST(NewestRun, AKilledRingSwapComesBackOnceAndStaysBack) {
    const std::vector<std::pair<std::string, std::string>> run = {
        {"2.txt", "T.txt"}, {"3.txt", "2.txt"}, {"1.txt", "3.txt"}, {"T.txt", "1.txt"}};
    const std::map<std::string, std::string> first = {
        {"1.txt", "one"}, {"2.txt", "two"}, {"3.txt", "three"}};
    for (std::size_t done = 0; done <= run.size(); ++done) {
        SCOPED_TRACE(std::to_string(done) + " renames done");
        TempDir dir;
        for (const auto& [name, content] : first) {
            dir.Touch(name, content);
        }
        for (std::size_t k = 0; k < done; ++k) {
            ASSERT_EQ(::rename((dir / run[k].first).c_str(), (dir / run[k].second).c_str()), 0);
        }
        // The pair moving a file aside is recorded first, the others once it is done.
        Lines rows;
        for (std::size_t k = 0; k < (done == 0 ? 1 : run.size()); ++k) {
            rows.insert(rows.end(), {run[k].first, run[k].second});
        }
        FixedClock clock;
        WriteRenameProtocol(dir.Path(), rows, clock);

        for (int undo = 1; undo <= 2; ++undo) {
            SCOPED_TRACE("undo " + std::to_string(undo));
            const std::string protocol = dir / ProtocolFileName;
            if (::access(protocol.c_str(), F_OK) != 0) {
                break; // closed and moved aside: nothing is left to undo
            }
            class Quiet : public RenameBackProgress {
                void SetMaximum(int) override {}
                void SetPosition(int) override {}
            } quiet;
            RecordingPacer pacer;
            RenameBackNewestRun(ReadProtocolLines(protocol), dir.Path(), SystemFileSystem(), pacer,
                                clock, quiet);
            std::map<std::string, std::string> now;
            for (const std::string& name : dir.Names()) {
                if (name.ends_with(".txt")) {
                    now[name] = dir.Read(name);
                }
            }
            EXPECT_EQ(now, first);
        }
    }
}

} // namespace
