// Rename back on real folders: order of the renames, failure lines, the closing block and
// the copy name of the protocol, and lines that must not reach outside the folder.
#include "protocol/rename_back.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/rename_run.h"
#include "platform/file_system.h"
#include "protocol/protocol_file.h"
#include "protocol/rename_back_preview.h"
#include "support/case_insensitive_folder.h"
#include "support/failing_writes.h"
#include "support/fixed_clock.h"
#include "support/forwarding_file_system.h"
#include "support/recording_pacer.h"
#include "support/temp_dir.h"

namespace {

// The real file system, with every rename logged and one target that can be made to fail.
class LoggingFileSystem : public ForwardingFileSystem {
  public:
    LoggingFileSystem() : ForwardingFileSystem(SystemFileSystem()) {}
    // The first step of every no-replace rename, with the paths meant.
    int RenameWithNoReplaceFlag(const FolderHandle& folder, const std::string& fromName,
                                const std::string& toName) override {
        const std::string from = folder.Join(fromName);
        const std::string to = folder.Join(toName);
        renames.emplace_back(from, to);
        if (to == failingTarget) {
            return EACCES;
        }
        return ForwardingFileSystem::RenameWithNoReplaceFlag(folder, fromName, toName);
    }

    std::vector<std::pair<std::string, std::string>> renames;
    std::string failingTarget;
};

class RecordingProgress : public RenameBackProgress {
  public:
    void SetMaximum(int maximum) override { this->maximum = maximum; }
    void SetPosition(int position) override { positions.push_back(position); }

    int maximum = -1;
    std::vector<int> positions;
};

const std::string kCopy0 = "Copy_0_Morvelan.KQ14.12.2025";

class RenameBackTest : public ::testing::Test {
  protected:
    RenameBackResult Run(const std::vector<std::string>& lines) {
        return RenameBack(lines, dir.Path(), fs, pacer, clock, progress);
    }
    // Writes a rename block for the given (old, new) rows and returns the protocol's lines.
    std::vector<std::string> Record(const std::vector<std::string>& rows) {
        WriteRenameProtocol(dir.Path(), rows, clock);
        return ReadProtocolLines(dir / ProtocolFileName);
    }

    TempDir dir;
    LoggingFileSystem fs;
    RecordingPacer pacer;
    FixedClock clock;
    RecordingProgress progress;
};

TEST_F(RenameBackTest, OneBlockGoesBackLastPairFirstAndMovesTheProtocolAside) {
    dir.Touch("x1.txt", "first");
    dir.Touch("x2.txt", "second");
    const auto lines = Record({"a.txt", "x1.txt", "b.txt", "x2.txt"});
    ASSERT_EQ(lines.size(), 6u);

    const auto result = Run(lines);

    ASSERT_GE(fs.renames.size(), 2u);
    EXPECT_EQ(fs.renames[0], std::make_pair(dir / "x2.txt", dir / "b.txt"));
    EXPECT_EQ(fs.renames[1], std::make_pair(dir / "x1.txt", dir / "a.txt"));
    EXPECT_EQ(dir.Read("a.txt"), "first");
    EXPECT_EQ(dir.Read("b.txt"), "second");
    EXPECT_EQ(result.failures, (std::vector<std::string>{lines[1], lines[0]}));

    EXPECT_EQ(result.protocol, ProtocolOutcome::Renamed);
    EXPECT_EQ(result.copyName, kCopy0);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"a.txt", "b.txt", kCopy0}));
    const auto copy = ReadProtocolLines(dir / kCopy0);
    ASSERT_EQ(copy.size(), lines.size() + 2);
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), copy.begin()));
    EXPECT_EQ(copy[lines.size()], ProtocolHeading(clock));

    // Every line gets its progress step, event round and pause; no name was passed over.
    EXPECT_EQ(progress.maximum, 6);
    EXPECT_EQ(progress.positions, (std::vector<int>{5, 4, 3, 2, 1, 0, 0}));
    EXPECT_EQ(pacer.eventRounds, 6);
    EXPECT_EQ(pacer.pauses, 6);
    EXPECT_EQ(pacer.pausedMs, 6);
    EXPECT_EQ(pacer.beeps, 0);
}

TEST_F(RenameBackTest, AFileRenamedInTwoRunsEndsWithItsFirstName) {
    dir.Touch("Z.dat", "payload");
    Record({"X.dat", "Y.dat"});
    const auto lines = Record({"Y.dat", "Z.dat"});

    const auto result = Run(lines);

    EXPECT_EQ(dir.Read("X.dat"), "payload");
    EXPECT_FALSE(dir.Has("Y.dat"));
    EXPECT_FALSE(dir.Has("Z.dat"));
    // Only the two heading pairs fail.
    EXPECT_EQ(result.failures, (std::vector<std::string>{lines[5], lines[4], lines[1], lines[0]}));
}

// A file the run left as it was (a loaded protocol file among them) is recorded as an
// equal pair: it has its name already, and only a file that is gone is a failure.
TEST_F(RenameBackTest, EqualPairsOfFilesThatAreThereAreDoneAndNotListed) {
    dir.Touch("same.txt", "same");
    dir.Touch("x.txt", "renamed");
    const auto lines = Record({"same.txt", "same.txt", "a.txt", "x.txt", "gone.txt", "gone.txt",
                               ProtocolFileName, ProtocolFileName});

    const auto result = Run(lines);

    EXPECT_EQ(dir.Read("same.txt"), "same");
    EXPECT_EQ(dir.Read("a.txt"), "renamed");
    EXPECT_EQ(result.failures,
              (std::vector<std::string>{"gone.txt", "gone.txt", lines[1], lines[0]}));
    // Only the changed pair and the protocol itself were tried; the heading pair is listed
    // without a try.
    EXPECT_EQ(fs.renames.size(), 2u);
    EXPECT_EQ(result.protocol, ProtocolOutcome::Renamed);
}

TEST_F(RenameBackTest, PairsStartAtTheTopAndAnUnpairedLastLineIsSkipped) {
    dir.Touch(ProtocolFileName, "a\r\nb\r\nc\r\n");
    dir.Touch("b", "B");
    dir.Touch("c", "C");

    const auto result = Run({"a", "b", "c"});

    EXPECT_EQ(fs.renames.size(), 2u); // (0, 1), then the protocol itself
    EXPECT_EQ(dir.Read("a"), "B");
    EXPECT_EQ(dir.Read("c"), "C");
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(pacer.pauses, 3);
}

TEST_F(RenameBackTest, AnEmptyProtocolIsClosedAndMovedAside) {
    dir.Touch(ProtocolFileName);

    const auto result = Run({});

    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.protocol, ProtocolOutcome::Renamed);
    EXPECT_EQ(dir.Names(), std::set<std::string>{kCopy0});
    const auto copy = ReadProtocolLines(dir / kCopy0);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0], ProtocolHeading(clock));
    EXPECT_EQ(progress.maximum, 0);
    EXPECT_EQ(progress.positions, std::vector<int>{0});
}

TEST_F(RenameBackTest, ASecondRenameBackTheSameDayTakesTheNextNumberWithOneBeep) {
    dir.Touch("new1", "1");
    Run(Record({"old1", "new1"}));
    dir.Touch("new2", "2");
    pacer = RecordingPacer();

    const auto result = Run(Record({"old2", "new2"}));

    EXPECT_EQ(result.copyName, "Copy_1_Morvelan.KQ14.12.2025");
    EXPECT_EQ(pacer.beeps, 1);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"old1", "old2", kCopy0, result.copyName}));
}

TEST_F(RenameBackTest, ASlashInTheDateBecomesADash) {
    FixedClock usClock("12/14/25");
    dir.Touch(ProtocolFileName);

    const auto result = RenameBack({}, dir.Path(), fs, pacer, usClock, progress);

    EXPECT_EQ(result.protocol, ProtocolOutcome::Renamed);
    EXPECT_EQ(result.copyName, "Copy_0_Morvelan.KQ12-14-25");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"Copy_0_Morvelan.KQ12-14-25"});
}

TEST_F(RenameBackTest, TheFirstFreeCopyNameIsChosenAndEveryTakenOnePassedOverBeeps) {
    struct Case {
        const char* label;
        std::vector<int> taken;
        int expectedNumber; // -1: none is free
        int expectedBeeps;
    };
    auto range = [](int from, int to) {
        std::vector<int> v;
        for (int n = from; n <= to; ++n) {
            v.push_back(n);
        }
        return v;
    };
    const std::vector<Case> cases = {
        {"all free", {}, 0, 0},
        {"0 to 2 taken", {0, 1, 2}, 3, 3},
        {"a gap at 0", {1, 2}, 0, 0},
        {"a gap at 1", {0, 2}, 1, 1},
        {"0 to 99 taken", range(0, 99), 100, 100},
        {"0 to 100 taken", range(0, 100), -1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir folder;
        RecordingPacer beeps;
        folder.Touch(ProtocolFileName, "P\r\n");
        for (int n : c.taken) {
            folder.Touch(ProtocolCopyName(n, clock.ShortDate()), "taken");
        }

        const auto result = RenameBack({"P"}, folder.Path(), fs, beeps, clock, progress);

        EXPECT_EQ(beeps.beeps, c.expectedBeeps);
        for (int n : c.taken) {
            EXPECT_EQ(folder.Read(ProtocolCopyName(n, clock.ShortDate())), "taken");
        }
        if (c.expectedNumber < 0) {
            EXPECT_EQ(result.protocol, ProtocolOutcome::AllNamesTaken);
            EXPECT_TRUE(folder.Has(ProtocolFileName));
        } else {
            EXPECT_EQ(result.protocol, ProtocolOutcome::Renamed);
            EXPECT_EQ(result.copyName, ProtocolCopyName(c.expectedNumber, clock.ShortDate()));
            EXPECT_FALSE(folder.Has(ProtocolFileName));
            EXPECT_EQ(folder.Read(result.copyName).substr(0, 3), "P\r\n");
        }
    }
}

TEST_F(RenameBackTest, WhenMovingTheProtocolFailsItKeepsItsName) {
    dir.Touch(ProtocolFileName);
    fs.failingTarget = dir / kCopy0;

    const auto result = Run({});

    EXPECT_EQ(result.protocol, ProtocolOutcome::RenameFailed);
    EXPECT_EQ(result.errorNumber, EACCES);
    EXPECT_EQ(dir.Names(), std::set<std::string>{ProtocolFileName});
    EXPECT_EQ(ReadProtocolLines(dir / ProtocolFileName).size(), 2u);
}

TEST_F(RenameBackTest, AMissingProtocolLeavesTheRenamesDoneAndChoosesNoCopyName) {
    // The protocol was deleted after its lines were read.
    dir.Touch("new", "data");

    const auto result = Run({"h", "s", "old", "new"});

    EXPECT_EQ(result.protocol, ProtocolOutcome::AppendFailed);
    EXPECT_EQ(result.errorNumber, ENOENT);
    EXPECT_EQ(result.failures, (std::vector<std::string>{"s", "h"}));
    EXPECT_TRUE(result.copyName.empty());
    EXPECT_EQ(dir.Names(), std::set<std::string>{"old"});
    EXPECT_EQ(pacer.beeps, 0);
}

TEST_F(RenameBackTest, LinesThatNameNoFileOfTheFolderAreReportedAndNeverTried) {
    // work/ is the folder of the protocol; other/ and work/sub/ must stay untouched.
    const std::string work = dir.MakeFolder("work");
    dir.MakeFolder("other");
    dir.MakeFolder("work/sub");
    struct Case {
        const char* label;
        std::string earlier; // line j-1
        std::string current; // line j
    };
    const std::vector<Case> cases = {
        {"pulls a file in from a sibling folder", "in", "../other/x"},
        {"moves a file out to a sibling folder", "../other/out", "y"},
        {"pulls a file up from a subfolder", "up", "sub/z"},
        {"an absolute path", "abs", dir / "other/x"},
        {"the folder itself", "dot", "."},
        {"the parent folder", "dotdot", ".."},
        {"an empty line", "empty", ""},
        {"an empty target", "", "y"},
        {"a NUL cut short would name y", "nul", std::string("y\0.bak", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dir.Touch("other/x", "outside");
        dir.Touch("work/y", "inside");
        dir.Touch("work/sub/z", "below");
        dir.Touch(std::string("work/") + ProtocolFileName, c.earlier + "\r\n" + c.current + "\r\n");
        fs.renames.clear();

        const auto result = RenameBack({c.earlier, c.current}, work, fs, pacer, clock, progress);

        EXPECT_EQ(result.failures, (std::vector<std::string>{c.current, c.earlier}));
        ASSERT_EQ(fs.renames.size(), 1u); // only the protocol itself
        EXPECT_EQ(fs.renames[0].first, work + ProtocolFileName);
        EXPECT_EQ(dir.Read("other/x"), "outside");
        EXPECT_EQ(dir.Read("work/y"), "inside");
        EXPECT_EQ(dir.Read("work/sub/z"), "below");
        EXPECT_FALSE(dir.Has("other/out"));
        ::unlink((work + result.copyName).c_str());
    }
}

// A card that ignores letter case: the spelling a run changed goes back as well.
TEST(RenameBackCaseOnly, TheOldSpellingComesBack) {
    CaseInsensitiveFolder card;
    card.Add("Foto.jpg", "photo");
    RecordingPacer pacer;
    FixedClock clock;
    RecordingProgress progress;

    const auto result =
        RenameBack({"Foto.JPG", "Foto.jpg"}, card.kFolder, card, pacer, clock, progress);

    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(card.Names(), std::set<std::string>{"Foto.JPG"});
    EXPECT_EQ(card.Content("Foto.JPG"), "photo");
}

// Where a plain rename keeps the old spelling, a change of letter case takes a detour over a
// fresh name, which the run records as two pairs of its block before the file gets it. Killed
// at any rename, the rename back (and its dry run, which must agree) gives every file its
// first spelling and content back, and no file stays under a fresh name.
TEST(RenameBackCaseOnly, ADetourOverAFreshNameGoesBackFromEveryKill) {
    struct Killed {};
    class Recorder : public RenameRunObserver {
      public:
        int PassageAhead(const std::string& oldName, const std::string& passage,
                         const std::string& newName) override {
            joined.insert(joined.end(), {oldName, passage, passage, newName});
            return 0;
        }
        std::vector<std::string> joined;
    };
    const std::vector<std::string> rows = {"Foto.JPG", "foto.jpg", "Bild.JPG", "bild.jpg"};
    const std::set<std::string> first = {"Foto.JPG", "Bild.JPG"};
    for (int kill = 1;; ++kill) {
        SCOPED_TRACE("killed at rename " + std::to_string(kill));
        CaseInsensitiveFolder card;
        card.keepsSpellingOnPlainRename = true;
        card.Add("Foto.JPG", "photo");
        card.Add("Bild.JPG", "picture");
        int renames = 0;
        card.refuse = [&](const std::string&, const std::string&) {
            if (++renames == kill) {
                throw Killed{};
            }
            return 0;
        };
        RecordingPacer pacer;
        Recorder recorder;
        bool finished = true;
        try {
            ExecuteRenames({card.kFolder + "Foto.JPG", card.kFolder + "Bild.JPG"}, rows, {}, card,
                           pacer, recorder);
        } catch (const Killed&) {
            finished = false;
        }
        card.refuse = nullptr;
        if (finished) {
            EXPECT_EQ(card.Names(), (std::set<std::string>{"foto.jpg", "bild.jpg"}));
        }
        std::vector<std::string> lines = rows;
        lines.insert(lines.end(), recorder.joined.begin(), recorder.joined.end());

        std::vector<PairVerdict> foreseen;
        for (const PairPreview& pair : PreviewRenameBack(lines, card.kFolder, card)) {
            foreseen.push_back(pair.verdict);
        }
        class Outcomes : public RenameBackProgress {
          public:
            void SetMaximum(int) override {}
            void SetPosition(int) override {}
            void PairDone(int, PairOutcome outcome) override { seen.push_back(outcome); }
            std::vector<PairOutcome> seen;
        } outcomes;
        FixedClock clock;
        RenameBack(lines, card.kFolder, card, pacer, clock, outcomes);

        EXPECT_EQ(std::count(outcomes.seen.begin(), outcomes.seen.end(), PairOutcome::Failed), 0);
        EXPECT_EQ(card.Names(), first);
        EXPECT_EQ(card.Content("Foto.JPG"), "photo");
        EXPECT_EQ(card.Content("Bild.JPG"), "picture");
        ASSERT_EQ(foreseen.size(), outcomes.seen.size());
        for (std::size_t k = 0; k < foreseen.size(); ++k) {
            const bool restored = outcomes.seen[k] == PairOutcome::Restored;
            const bool notReached = outcomes.seen[k] == PairOutcome::NotReached;
            EXPECT_EQ(foreseen[k] == PairVerdict::Restored, restored) << "pair " << k;
            EXPECT_EQ(foreseen[k] == PairVerdict::NotReached, notReached) << "pair " << k;
        }
        if (finished) {
            EXPECT_EQ(recorder.joined.size(), 8U); // both files went the detour
            break;
        }
    }
}

TEST(ProtocolLineTest, OnlyBareNamesOfTheFolderPass) {
    for (const std::string good : {"a.txt", "...", ".hidden", "name with spaces ", "\xE4\xFF"}) {
        EXPECT_TRUE(IsBareFileName(good)) << good;
    }
}

// A block that lost a line shifts every later pair by one: each pair then holds a name and
// a heading line of the next block. No file may get a heading's text, in either encoding.
TEST_F(RenameBackTest, ADamagedProtocolNeverGivesAFileAHeadingText) {
    dir.Touch("x1.txt", "one");
    dir.Touch("y1.txt", "two");
    Record({"a.txt", "x1.txt"});
    std::string text = dir.Read(ProtocolFileName);
    text.erase(text.rfind("x1.txt\r\n")); // the block's last line is lost
    dir.Touch(ProtocolFileName, text);
    Record({"b.txt", "y1.txt"});
    // A last block written under a one-byte code page.
    dir.Touch(ProtocolFileName,
              dir.Read(ProtocolFileName) +
                  "\xB0\xB0\xB0  Protokoll  >  > > > > >>> ERSTELLT AM 14.12.2025 UHRZEIT "
                  "09:05:03\r\n"
                  "\xB0\xB0\xB0  Selvokari  Dateinamen-Editor  Morvelan  >>>  UMBENANNT  \r\n"
                  "x1.txt\r\n");
    dir.Touch("b.txt", "three");
    const auto lines = ReadProtocolLines(dir / ProtocolFileName);
    ASSERT_EQ(lines.size(), 10u);
    // Shifted pairs (earlier, current): (a.txt, heading), (signature, b.txt),
    // (y1.txt, one-byte heading), (one-byte signature, x1.txt).

    const auto result = Run(lines);

    for (const auto& [from, to] : fs.renames) {
        EXPECT_FALSE(IsHeadingLine(from.substr(dir.Path().size()))) << from;
        EXPECT_FALSE(IsHeadingLine(to.substr(dir.Path().size()))) << to;
    }
    EXPECT_EQ(dir.Read("x1.txt"), "one");
    EXPECT_EQ(dir.Read("y1.txt"), "two");
    EXPECT_EQ(dir.Read("b.txt"), "three");
    // Every pair is reported as failed, the last line first.
    EXPECT_EQ(result.failures,
              (std::vector<std::string>{lines[9], lines[8], lines[7], lines[6], lines[5], lines[4],
                                        lines[3], lines[2], lines[1], lines[0]}));
    EXPECT_EQ(result.protocol, ProtocolOutcome::Renamed);
}

// Names that start like our own lines are names: they go there and back like any other.
TEST_F(RenameBackTest, NamesThatStartWithTheMarkGoBack) {
    struct Case {
        const char* label;
        std::string earlier;
        std::string current;
    };
    const std::vector<Case> cases = {
        {"the mark before an old name", "\xC2\xB0\xC2\xB0\xC2\xB0x.jpg",
         "a\xC2\xB0\xC2\xB0\xC2\xB0x.jpg"},
        {"the mark before a new name", "x.jpg", "\xC2\xB0\xC2\xB0\xC2\xB0x.jpg"},
        {"the one-byte mark", "\xB0\xB0\xB0x.jpg", "y.jpg"},
        {"the mark alone", "\xC2\xB0\xC2\xB0\xC2\xB0", "z"},
        {"the start of a heading", "\xC2\xB0\xC2\xB0\xC2\xB0  Protokoll", "p"},
        {"a whole heading's text after a prefix", "IMG_1.jpg",
         "X_\xC2\xB0\xC2\xB0\xC2\xB0  Protokoll  >  > > > > >>> ERSTELLT AM 1.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir folder;
        folder.Touch(c.current, "payload");
        WriteRenameProtocol(folder.Path(), {c.earlier, c.current}, clock);
        const auto lines = ReadProtocolLines(folder / ProtocolFileName);

        const auto result = RenameBack(lines, folder.Path(), fs, pacer, clock, progress);

        EXPECT_EQ(folder.Read(c.earlier), "payload");
        EXPECT_FALSE(folder.Has(c.current));
        EXPECT_EQ(result.failures, (std::vector<std::string>{lines[1], lines[0]}));
    }
}

TEST_F(RenameBackTest, AProtocolThatIsNoPlainFileStopsItBeforeAnyRename) {
    dir.Touch("new", "data");
    TempDir outside;
    outside.Touch("target", "P\r\n");
    ASSERT_EQ(::symlink((outside / "target").c_str(), (dir / ProtocolFileName).c_str()), 0);

    EXPECT_THROW(Run({"old", "new"}), ProtocolNotAFile);

    EXPECT_TRUE(fs.renames.empty());
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"new", ProtocolFileName}));
    EXPECT_EQ(outside.Read("target"), "P\r\n");
}

TEST_F(RenameBackTest, AFullDiskLeavesTheProtocolAsItWasAndUnderItsName) {
    dir.Touch("new", "data");
    dir.Touch(ProtocolFileName, "old\r\nnew\r\n");
    FailingWrites fullDisk(10);

    const auto result = RenameBack({"old", "new"}, dir.Path(), fullDisk, pacer, clock, progress);

    EXPECT_EQ(result.protocol, ProtocolOutcome::AppendFailed);
    EXPECT_EQ(result.errorNumber, ENOSPC);
    EXPECT_EQ(result.errorText, "Zu wenig Speicherplatz");
    EXPECT_EQ(dir.Read(ProtocolFileName), "old\r\nnew\r\n");
    EXPECT_EQ(dir.Read("old"), "data");
    EXPECT_EQ(fullDisk.syncedFolders, std::vector<std::string>{dir.Path()});
}

TEST_F(RenameBackTest, TheFolderIsSyncedOnceAfterTheLastRename) {
    dir.Touch("x1", "1");
    dir.Touch("x2", "2");
    const auto lines = Record({"a", "x1", "b", "x2"});
    FailingWrites recorder;

    RenameBack(lines, dir.Path(), recorder, pacer, clock, progress);

    EXPECT_EQ(recorder.renames, 3); // two files and the protocol
    EXPECT_EQ(recorder.syncedFolders, std::vector<std::string>{dir.Path()});
}

// A hand-edited pair naming the protocol is never tried: the protocol is the way back.
TEST_F(RenameBackTest, APairNamingTheProtocolNeverMovesIt) {
    dir.Touch("x.txt", "file");
    Record({"a.txt", "x.txt"});
    const FolderHandle folder(fs, dir.Path());
    FolderListing listing(fs, folder);
    EXPECT_FALSE(GiveNameBack(fs, folder, listing, ProtocolFileName, "stolen.txt"));
    EXPECT_FALSE(GiveNameBack(fs, folder, listing, "x.txt", ProtocolFileName));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"x.txt", ProtocolFileName}));
    EXPECT_EQ(RefusedPair(ProtocolFileName, "stolen.txt"), PairRefusal::NotAFileName);
    EXPECT_EQ(RefusedPair(ProtocolFileName, ProtocolFileName), PairRefusal::None);
}

// A block the other program appends while the walk runs keeps its files undoable: the
// protocol is neither closed nor moved aside, and still holds that block.
TEST_F(RenameBackTest, AProtocolThatGrowsDuringTheWalkStaysUnderItsName) {
    dir.Touch("x1.txt", "first");
    dir.Touch("y1.txt", "second");
    const auto lines = Record({"a.txt", "x1.txt"});
    pacer.onEvents = [this] {
        if (pacer.eventRounds == 1) {
            WriteRenameProtocol(dir.Path(), {"b.txt", "y1.txt"}, clock);
        }
    };

    const auto result = Run(lines);

    EXPECT_EQ(result.protocol, ProtocolOutcome::Changed);
    EXPECT_EQ(dir.Read("a.txt"), "first");
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"a.txt", "y1.txt", ProtocolFileName}));
    const auto now = ReadProtocolLines(dir / ProtocolFileName);
    ASSERT_EQ(now.size(), 8u);
    EXPECT_EQ(now[6], "b.txt");
    EXPECT_EQ(now[7], "y1.txt");
}

// What a run or a rename back killed between two of its calls leaves under a pair's names
// is finished, and nothing of the user's is taken for it: a file under both names (link
// made, old name not yet removed) keeps the earlier one; an empty file with the reservation's
// time under one name, while the other holds the file, goes. The dry run says so beforehand.
TEST_F(RenameBackTest, WhatAKillLeftBetweenTwoCallsIsFinished) {
    const auto reserve = [this](const std::string& name) {
        dir.Touch(name);
        const timespec marked[2] = {{kReservationTime, 0}, {kReservationTime, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), marked, 0), 0);
    };
    struct Case {
        const char* label;
        std::function<void()> leftBehind; // the pair is ("old.jpg", "new.jpg")
        bool restored;
        std::set<std::string> namesAfter;
    };
    const Case cases[] = {
        {"one file under both names",
         [&] {
             dir.Touch("old.jpg", "photo");
             ASSERT_EQ(::link((dir / "old.jpg").c_str(), (dir / "new.jpg").c_str()), 0);
         },
         true,
         {"old.jpg"}},
        {"the rename's reservation under the new name",
         [&] {
             dir.Touch("old.jpg", "photo");
             reserve("new.jpg");
         },
         true,
         {"old.jpg"}},
        {"the rename back's reservation under the earlier name",
         [&] {
             reserve("old.jpg");
             dir.Touch("new.jpg", "photo");
         },
         true,
         {"old.jpg"}},
        {"an empty file of the user's under the new name stays",
         [&] {
             dir.Touch("old.jpg", "photo");
             dir.Touch("new.jpg");
         },
         false,
         {"old.jpg", "new.jpg"}},
        {"an empty file of the user's under the earlier name stays",
         [&] {
             dir.Touch("old.jpg");
             dir.Touch("new.jpg", "photo");
         },
         false,
         {"old.jpg", "new.jpg"}},
        {"two empty files with the reservation's time: neither is taken for the file",
         [&] {
             reserve("old.jpg");
             reserve("new.jpg");
         },
         false,
         {"old.jpg", "new.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::string& name : dir.Names()) {
            ::unlink((dir / name).c_str());
        }
        c.leftBehind();
        // The dry run foresees it.
        const auto preview = PreviewRenameBack({"old.jpg", "new.jpg"}, dir.Path(), fs);
        ASSERT_EQ(preview.size(), 1u);
        EXPECT_EQ(preview[0].verdict == PairVerdict::Restored, c.restored);
        const FolderHandle folder(fs, dir.Path());
        FolderListing listing(fs, folder);

        EXPECT_EQ(GiveNameBack(fs, folder, listing, "new.jpg", "old.jpg"), c.restored);

        EXPECT_EQ(dir.Names(), c.namesAfter);
        if (c.restored) {
            EXPECT_EQ(dir.Read("old.jpg"), "photo");
        }
    }
}

} // namespace
