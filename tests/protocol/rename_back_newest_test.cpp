// Undoing only the newest run: finding the runs of a protocol, leaving out the pairs given
// back, and replacing the protocol in one step.
#include "protocol/rename_back_newest.h"

#include <gtest/gtest.h>

#include "protocol/protocol_file.h"
#include "support/fixed_clock.h"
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

} // namespace
