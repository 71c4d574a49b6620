// The protocol file's exact bytes, appending without touching earlier blocks, and reading
// its lines back.
#include "protocol/protocol_file.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"
#include "platform/name_codec.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"
#include "support/unprivileged_files.h"

namespace {

// A rename block for three files (one of them with a name that is not UTF-8, one kept),
// as it must appear on disk; "\xC2\xB0" is the degree sign.
const std::string kGoldenBlock =
    "\xC2\xB0\xC2\xB0\xC2\xB0  Protokoll  >  > > > > >>> ERSTELLT AM 14.12.2025 UHRZEIT "
    "09:05:03\r\n"
    "\xC2\xB0\xC2\xB0\xC2\xB0  Selvokari  Dateinamen-Editor  Morvelan  >>>  UMBENANNT  \r\n"
    "IMG_0001.jpg\r\n"
    "Urlaub_001.jpg\r\n"
    "caf\xE9.txt\r\n"
    "Urlaub_002.txt\r\n"
    "Morvelan.KQ\r\n"
    "Morvelan.KQ\r\n";

const std::vector<std::string> kGoldenRows = {"IMG_0001.jpg",   "Urlaub_001.jpg", "caf\xE9.txt",
                                              "Urlaub_002.txt", "Morvelan.KQ",    "Morvelan.KQ"};

const std::string kGoldenRenameBack =
    "\xC2\xB0\xC2\xB0\xC2\xB0  Protokoll  >  > > > > >>> ERSTELLT AM 01.01.2026 UHRZEIT "
    "23:59:59\r\n"
    "\xC2\xB0\xC2\xB0\xC2\xB0  Selvokari  >  > > > > >>> ZUR\xC3\x9C"
    "CK-BENENNEN  AUSGEF\xC3\x9CHRT  >>  Morvelan.KQ  \r\n";

// Lines of a text, each without its CR LF.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(ProtocolFile, FirstRunCreatesTheFileWithOneExactBlock) {
    TempDir dir;
    FixedClock clock;
    WriteRenameProtocol(dir.Path(), kGoldenRows, clock);

    EXPECT_EQ(dir.Read("Morvelan.KQ"), kGoldenBlock);
    const auto lines = SplitCrLf(kGoldenBlock);
    EXPECT_EQ(lines.size(), 2 + kGoldenRows.size());
    EXPECT_EQ(DecodeName(lines[1]).size(), 61u);
    EXPECT_EQ(ProtocolHeading(clock), lines[0]);
}

TEST(ProtocolFile, LaterBlocksAreAppendedAndEarlierBytesStayAsTheyWere) {
    TempDir dir;
    dir.Touch("Morvelan.KQ", "von Hand\r\n");
    FixedClock first;
    WriteRenameProtocol(dir.Path(), kGoldenRows, first);
    FixedClock second("15.12.2025", "10:00:00");
    WriteRenameProtocol(dir.Path(), {"a", "b"}, second);
    FixedClock back("01.01.2026", "23:59:59");
    AppendRenameBackBlock(dir / "Morvelan.KQ", back);

    const std::string secondBlock = "\xC2\xB0\xC2\xB0\xC2\xB0  Protokoll  >  > > > > >>> "
                                    "ERSTELLT AM 15.12.2025 UHRZEIT 10:00:00\r\n" +
                                    SplitCrLf(kGoldenBlock)[1] + "\r\na\r\nb\r\n";
    EXPECT_EQ(dir.Read("Morvelan.KQ"),
              "von Hand\r\n" + kGoldenBlock + secondBlock + kGoldenRenameBack);
    EXPECT_EQ(DecodeName(SplitCrLf(kGoldenRenameBack)[1]).size(), 77u);
}

TEST(ProtocolFile, RenameBackBlockNeedsAnExistingProtocol) {
    TempDir dir;
    FixedClock clock;
    try {
        AppendRenameBackBlock(dir / "Morvelan.KQ", clock);
        FAIL() << "no failure for a missing protocol";
    } catch (const IoError& e) {
        EXPECT_EQ(e.ErrorNumber(), ENOENT);
        EXPECT_STREQ(e.what(), "Datei nicht gefunden");
    }
    EXPECT_FALSE(dir.Has("Morvelan.KQ"));
}

TEST(ProtocolFile, ReadOnlyFolderGivesAnIoError) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    FixedClock clock;
    UnprivilegedFiles guard;
    if (!guard.Active()) {
        GTEST_SKIP() << "cannot drop the file-system privileges";
    }
    try {
        WriteRenameProtocol(dir.Path(), kGoldenRows, clock);
        FAIL() << "wrote into a read-only folder";
    } catch (const IoError& e) {
        EXPECT_EQ(e.ErrorNumber(), EACCES);
        EXPECT_STREQ(e.what(), "Dateizugriff verweigert");
    }
    EXPECT_FALSE(dir.Has("Morvelan.KQ"));
}

TEST(ProtocolFile, PathIsTheFolderOfTheFirstFile) {
    EXPECT_EQ(ProtocolPath("/home/anna/Bilder/IMG_1.jpg"), "/home/anna/Bilder/Morvelan.KQ");
    EXPECT_EQ(ProtocolPath("/IMG_1.jpg"), "/Morvelan.KQ");
    EXPECT_EQ(ProtocolPath(""), "Morvelan.KQ");
}

TEST(ProtocolFile, ReadingSplitsLinesAndKeepsBytes) {
    struct Case {
        const char* label;
        std::string content;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"bare lf and no end", "a\nb", {"a", "b"}},
        {"only one cr stripped", "a\r\r\n", {"a\r"}},
        {"cr alone is content", "a\rb\r\n", {"a\rb"}},
        {"empty lines count", "\r\n\r\nx\r\n", {"", "", "x"}},
        {"empty file", "", {}},
        {"raw bytes", "\xB0\xB0\xB0 caf\xE9\r\n", {"\xB0\xB0\xB0 caf\xE9"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Touch("Morvelan.KQ", c.content);
        EXPECT_EQ(ReadProtocolLines(dir / "Morvelan.KQ"), c.lines) << c.label;
    }
}

TEST(ProtocolFile, ReadingWhatWasWrittenGivesTheRowsBack) {
    TempDir dir;
    FixedClock clock;
    WriteRenameProtocol(dir.Path(), kGoldenRows, clock);
    const auto lines = ReadProtocolLines(dir / "Morvelan.KQ");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), kGoldenRows);
}

TEST(ProtocolFile, ReadingAMissingFileGivesAnIoError) {
    TempDir dir;
    EXPECT_THROW(ReadProtocolLines(dir / "Morvelan.KQ"), IoError);
}

} // namespace
