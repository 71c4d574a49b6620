// The protocol after a stopped run: the pairs of the files a rename did not reach, or that a
// rename back gave back, leave it; a protocol changed meanwhile is left as it is.
#include "protocol/protocol_trim.h"

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

#include "protocol/protocol_file.h"
#include "protocol/rename_back_newest.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kHead = "°°°  Protokoll  >  > > > > >>> ERSTELLT AM 14.12.2025 UHRZEIT 09:05:03";
const std::string kSign = "°°°  Selvokari  Dateinamen-Editor  Morvelan  >>>  UMBENANNT  ";

TEST(ProtocolTrim, ForgetsTheRenamesAStoppedRunDidNotReach) {
    const Lines older = {"x", "X"};
    const Lines run = {"a", "A", "b", "B", "c", "C"};
    struct Case {
        const char* label;
        std::size_t unreached;
        bool appendedSince; // another block was written after the run's
        Lines kept;
        std::optional<std::string> failure;
        bool passage = false; // the first file went over a fresh name, joined to the block
    };
    const Case cases[] = {
        {"two of three not reached",
         2,
         false,
         {kHead, kSign, "x", "X", kHead, kSign, "a", "A"},
         std::nullopt},
        {"none reached: the run's block goes", 3, false, {kHead, kSign, "x", "X"}, std::nullopt},
        {"all reached",
         0,
         false,
         {kHead, kSign, "x", "X", kHead, kSign, "a", "A", "b", "B", "c", "C"},
         std::nullopt},
        {"another block since: left as it is",
         2,
         true,
         {kHead, kSign, "x", "X", kHead, kSign, "a", "A", "b", "B", "c", "C", kHead, kSign, "y",
          "Y"},
         std::string(kProtocolChangedMeanwhile)},
        {"two of three not reached, the first over a passage",
         2,
         false,
         {kHead, kSign, "x", "X", kHead, kSign, "a", "A", "a", "P", "P", "A"},
         std::nullopt,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        FixedClock clock;
        WriteRenameProtocol(dir.Path(), older, clock);
        RunBlock block = WriteRenameProtocol(dir.Path(), run, clock);
        if (c.passage) {
            ASSERT_EQ(JoinPassage(block, "a", "P", "A"), 0);
        }
        if (c.appendedSince) {
            WriteRenameProtocol(dir.Path(), {"y", "Y"}, clock);
        }

        EXPECT_EQ(
            ForgetUnreachedRenames(dir.Path(), run, block.joined, c.unreached, SystemFileSystem()),
            c.failure);
        EXPECT_EQ(ReadProtocolLines(dir / ProtocolFileName), c.kept);
    }
}

// Pairs join the run's block only while it ends the protocol: once the other program wrote
// a block after it, they would land in that one, so nothing is written.
TEST(ProtocolTrim, PairsJoinTheRunsBlockOnlyWhileItEndsTheProtocol) {
    TempDir dir;
    FixedClock clock;
    RunBlock block = WriteRenameProtocol(dir.Path(), {"a", "A"}, clock);
    EXPECT_EQ(JoinPassage(block, "a", "P", "A", SystemFileSystem()), 0);
    EXPECT_EQ(block.joined, (Lines{"a", "P", "P", "A"}));
    EXPECT_EQ(ReadProtocolLines(dir / ProtocolFileName),
              (Lines{kHead, kSign, "a", "A", "a", "P", "P", "A"}));

    WriteRenameProtocol(dir.Path(), {"y", "Y"}, clock);
    EXPECT_EQ(JoinPassage(block, "b", "Q", "B", SystemFileSystem()), EBUSY);
    EXPECT_EQ(ReadProtocolLines(dir / ProtocolFileName),
              (Lines{kHead, kSign, "a", "A", "a", "P", "P", "A", kHead, kSign, "y", "Y"}));
}

TEST(ProtocolTrim, ForgetsThePairsGivenBackUnlessTheProtocolIsGone) {
    TempDir dir;
    FixedClock clock;
    WriteRenameProtocol(dir.Path(), {"a", "A", "b", "B"}, clock);
    const Lines read = ReadProtocolLines(dir / ProtocolFileName);

    EXPECT_EQ(ForgetProtocolPairs(dir.Path(), read, {5}, SystemFileSystem()), std::nullopt);
    EXPECT_EQ(ReadProtocolLines(dir / ProtocolFileName), (Lines{kHead, kSign, "a", "A"}));

    ASSERT_EQ(std::remove((dir / ProtocolFileName).c_str()), 0);
    const auto failure = ForgetProtocolPairs(dir.Path(), read, {3}, SystemFileSystem());
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, "Datei nicht gefunden");
}

} // namespace
