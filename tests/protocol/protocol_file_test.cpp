// The protocol file's exact bytes, appending without touching earlier blocks, and reading
// its lines back.
#include "protocol/protocol_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "engine/rename_run.h"
#include "platform/failure.h"
#include "platform/name_codec.h"
#include "support/failing_writes.h"
#include "support/fixed_clock.h"
#include "support/recording_pacer.h"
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

// A protocol the user may read but not write says so on every append, and stays as it was.
TEST(ProtocolFile, AProtocolThatMayNotBeWrittenGivesAnAccessError) {
    TempDir dir;
    FixedClock clock;
    WriteRenameProtocol(dir.Path(), {"a", "b"}, clock);
    const std::string before = dir.Read(ProtocolFileName);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir / ProtocolFileName).c_str(), 0444), 0);
    UnprivilegedFiles guard;
    if (!guard.Active()) {
        GTEST_SKIP() << "cannot drop the file-system privileges";
    }
    const std::function<void()> appends[] = {
        [&] {
            WriteRenameProtocol(dir.Path(), {"c", "d"}, clock);
        },
        [&] { AppendRenameBackBlock(dir / ProtocolFileName, clock); },
    };
    for (const auto& append : appends) {
        try {
            append();
            ADD_FAILURE() << "wrote into a read-only protocol";
        } catch (const IoError& e) {
            EXPECT_EQ(e.ErrorNumber(), EACCES);
            EXPECT_STREQ(e.what(), "Dateizugriff verweigert");
        }
    }
    EXPECT_EQ(dir.Read(ProtocolFileName), before);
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

// A full disk hits the append after part of the block went out: the file is cut back to
// the bytes it held before, and a protocol the append created is gone again.
TEST(ProtocolFile, AFailedAppendLeavesTheFileAsItWas) {
    struct Case {
        const char* label;
        const char* before; // nullptr: no protocol yet
        std::size_t budget; // bytes that reach the disk before it is full
        bool renameBack;
    };
    const Case cases[] = {
        {"rename block, existing protocol", "alt\r\n", 30, false},
        {"rename block, nothing written", "alt\r\n", 0, false},
        {"rename block, all but the last byte", "alt\r\n", kGoldenBlock.size() - 1, false},
        {"rename block, new protocol", nullptr, 30, false},
        {"rename-back block", "alt\r\n", 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        if (c.before != nullptr) {
            dir.Touch("Morvelan.KQ", c.before);
        }
        FixedClock clock;
        FailingWrites fullDisk(c.budget);
        try {
            if (c.renameBack) {
                AppendRenameBackBlock(dir / "Morvelan.KQ", clock, fullDisk);
            } else {
                WriteRenameProtocol(dir.Path(), kGoldenRows, clock, fullDisk);
            }
            FAIL() << "a full disk went unnoticed";
        } catch (const IoError& e) {
            EXPECT_EQ(e.ErrorNumber(), ENOSPC);
            EXPECT_STREQ(e.what(), "Zu wenig Speicherplatz");
        }
        if (c.before != nullptr) {
            EXPECT_EQ(dir.Read("Morvelan.KQ"), c.before);
        } else {
            EXPECT_TRUE(dir.Names().empty());
        }
    }
}

TEST(ProtocolFile, ANewProtocolIsMadeDurableWithItsFolderEntry) {
    TempDir dir;
    FixedClock clock;
    FailingWrites recorder;
    WriteRenameProtocol(dir.Path(), kGoldenRows, clock, recorder);
    EXPECT_EQ(recorder.syncedFolders, std::vector<std::string>{dir.Path()});

    recorder.syncedFolders.clear();
    WriteRenameProtocol(dir.Path(), kGoldenRows, clock, recorder);
    EXPECT_TRUE(recorder.syncedFolders.empty()); // the entry exists already
    EXPECT_EQ(dir.Read("Morvelan.KQ"), kGoldenBlock + kGoldenBlock);
}

// The block is durable before the first file changes its name: written, synced, and only
// then renamed; the new names are made durable afterwards.
TEST(ProtocolFile, TheBlockIsOnDiskBeforeTheFirstRename) {
    TempDir dir;
    dir.Touch("Morvelan.KQ", "alt\r\n");
    dir.Touch("a.jpg", "photo");
    const std::string previous = SystemFileSystem().CurrentFolder();
    ASSERT_EQ(SystemFileSystem().ChangeFolder(dir.Path()), 0);
    FixedClock clock;
    FailingWrites recorder;
    const std::vector<std::string> rows = {"a.jpg", "n_a.jpg"};
    WriteRenameProtocol(dir.Path(), rows, clock, recorder);
    RecordingPacer pacer;
    RenameRunObserver quiet;
    const RenameRunResult done = ExecuteRenames({dir / "a.jpg"}, rows, {}, recorder, pacer, quiet);
    SystemFileSystem().ChangeFolder(previous);

    EXPECT_EQ(done.Failures, 0);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"write", "sync file", "rename", "sync folder"}));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"Morvelan.KQ", "n_a.jpg"}));
}

// A sync the file system does not offer (FUSE mounts may answer EINVAL or ENOSYS) is
// skipped and the protocol is written; a sync that fails for a real reason stops the run,
// and the file is as it was before.
TEST(ProtocolFile, ASyncNotOfferedIsSkippedARealFailureStops) {
    struct Case {
        const char* label;
        bool newProtocol;
        int syncFile;
        int syncFolder;
        int thrown; // 0: written
    };
    const Case cases[] = {
        {"file sync not offered", false, EINVAL, 0, 0},
        {"folder sync not offered, new protocol", true, 0, ENOSYS, 0},
        {"neither offered, new protocol", true, ENOTSUP, EINVAL, 0},
        {"file sync fails", false, EIO, 0, EIO},
        {"file sync fails, new protocol", true, EIO, 0, EIO},
        {"folder sync fails, new protocol", true, 0, EIO, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        if (!c.newProtocol) {
            dir.Touch("Morvelan.KQ", "alt\r\n");
        }
        FixedClock clock;
        FailingWrites fs;
        fs.syncFileAnswer = c.syncFile;
        fs.syncFolderAnswer = c.syncFolder;
        int thrown = 0;
        try {
            WriteRenameProtocol(dir.Path(), kGoldenRows, clock, fs);
        } catch (const IoError& e) {
            thrown = e.ErrorNumber();
        }
        EXPECT_EQ(thrown, c.thrown);
        const std::string before = c.newProtocol ? "" : "alt\r\n";
        if (c.thrown == 0) {
            EXPECT_EQ(dir.Read("Morvelan.KQ"), before + kGoldenBlock);
        } else if (c.newProtocol) {
            EXPECT_TRUE(dir.Names().empty());
        } else {
            EXPECT_EQ(dir.Read("Morvelan.KQ"), before);
        }
    }
}

// The append that created the protocol fails, and by then another process has put a file
// of its own under the name: that file is not removed.
TEST(ProtocolFile, AFailedFirstAppendRemovesOnlyTheFileItCreated) {
    class Replaced : public FailingWrites {
      public:
        explicit Replaced(const TempDir& dir) : dir_(dir) {}
        ssize_t WriteSome(int, const void*, std::size_t) override {
            ::rename((dir_ / "theirs").c_str(), (dir_ / "Morvelan.KQ").c_str());
            errno = ENOSPC;
            return -1;
        }

      private:
        const TempDir& dir_;
    };
    TempDir dir;
    dir.Touch("theirs", "their protocol\r\n");
    FixedClock clock;
    Replaced fs(dir);
    EXPECT_THROW(WriteRenameProtocol(dir.Path(), kGoldenRows, clock, fs), IoError);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"Morvelan.KQ"});
    EXPECT_EQ(dir.Read("Morvelan.KQ"), "their protocol\r\n");
}

// Whatever holds the protocol's name, only a plain file is read or written: nothing goes
// through a link, nothing waits on a FIFO, nothing outside the folder is created or
// changed, and the failure names the path.
TEST(ProtocolFile, OnlyAPlainFileIsReadOrWritten) {
    struct Case {
        const char* label;
        std::function<void(const TempDir& dir, const TempDir& outside)> make;
    };
    const std::vector<Case> cases = {
        {"link to a file outside",
         [](const TempDir& dir, const TempDir& outside) {
             ASSERT_EQ(::symlink((outside / "target").c_str(), (dir / "Morvelan.KQ").c_str()), 0);
         }},
        {"dangling link",
         [](const TempDir& dir, const TempDir& outside) {
             ASSERT_EQ(::symlink((outside / "new").c_str(), (dir / "Morvelan.KQ").c_str()), 0);
         }},
        {"link to an endless device",
         [](const TempDir& dir, const TempDir&) {
             ASSERT_EQ(::symlink("/dev/zero", (dir / "Morvelan.KQ").c_str()), 0);
         }},
        {"fifo",
         [](const TempDir& dir, const TempDir&) {
             ASSERT_EQ(::mkfifo((dir / "Morvelan.KQ").c_str(), 0644), 0);
         }},
        {"folder", [](const TempDir& dir, const TempDir&) { dir.MakeFolder("Morvelan.KQ"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        TempDir outside;
        outside.Touch("target", "fremde Datei\r\n");
        c.make(dir, outside);
        const std::string path = dir / "Morvelan.KQ";
        FixedClock clock;
        const std::function<void()> uses[] = {
            [&] { WriteRenameProtocol(dir.Path(), kGoldenRows, clock); },
            [&] { AppendRenameBackBlock(path, clock); },
            [&] { ReadProtocolLines(path); },
            [&] { RefuseProtocolThatIsNoFile(path); },
        };
        for (const auto& use : uses) {
            try {
                use();
                FAIL() << "used as a protocol";
            } catch (const ProtocolNotAFile& e) {
                EXPECT_EQ(e.Path(), path);
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(outside.Names(), std::set<std::string>{"target"});
        EXPECT_EQ(outside.Read("target"), "fremde Datei\r\n");
        EXPECT_EQ(dir.Names(), std::set<std::string>{"Morvelan.KQ"});
    }
}

// Our own lines are known by their whole literal forms, in UTF-8 and in the one-byte code
// page; a name that merely starts with the mark is a name like any other.
TEST(ProtocolFile, OwnLinesAreKnownByTheirWholeFormsInEitherEncoding) {
    const std::vector<std::string> golden = SplitCrLf(kGoldenBlock);
    const std::vector<std::string> renameBack = SplitCrLf(kGoldenRenameBack);
    const std::string oneByteHeading =
        "\xB0\xB0\xB0  Protokoll  >  > > > > >>> ERSTELLT AM 14.12.2025 UHRZEIT 09:05:03";
    for (const std::string& own : {
             golden[0],
             golden[1],
             renameBack[0],
             renameBack[1],
             oneByteHeading,
             std::string("\xB0\xB0\xB0  Selvokari  Dateinamen-Editor  Morvelan  >>>  UMBENANNT  "),
             std::string("\xB0\xB0\xB0  Selvokari  >  > > > > >>> ZUR\xDC"
                         "CK-BENENNEN  AUSGEF\xDCHRT  >>  Morvelan.KQ  "),
             // A heading torn off in the middle and continued by the next block's heading.
             golden[0].substr(0, 20) + golden[0],
             std::string("\xB0\xB0\xB0  Prot") + oneByteHeading,
         }) {
        EXPECT_TRUE(IsHeadingLine(own)) << own;
    }
    for (const std::string& name : {
             std::string(""),
             std::string("a.txt"),
             std::string("\xC2\xB0\xC2\xB0\xC2\xB0x.jpg"),
             std::string("\xB0\xB0\xB0x.jpg"),
             std::string("\xC2\xB0\xC2\xB0\xC2\xB0"),
             std::string("\xB0\xB0\xB0 alt"),
             std::string("\xC2\xB0\xC2\xB0\xC2\xB0  Protokoll"),
             golden[1].substr(0, golden[1].size() - 1), // one blank short
             golden[1] + "x",
             renameBack[1] + ".bak",
             // A heading's text after other characters: a name that holds it, e.g. after a
             // prefix.
             "X_" + golden[0],
             "IMG_0001" + golden[0],
         }) {
        EXPECT_FALSE(IsHeadingLine(name)) << name;
    }
}

// The window and the command line share one protocol: an append waits while the other
// program holds it, and one that waited while the protocol was moved aside (a rename back
// closing it) starts a fresh protocol instead of writing into the copy.
TEST(ProtocolFile, AnAppendWaitsForTheLockAndFollowsTheName) {
    for (const bool movedAside : {false, true}) {
        SCOPED_TRACE(movedAside ? "moved aside while waiting" : "held while waiting");
        TempDir dir;
        FixedClock clock;
        WriteRenameProtocol(dir.Path(), {"a", "b"}, clock);
        const std::string before = dir.Read(ProtocolFileName);
        std::optional<ProtocolLock> held(std::in_place, dir / ProtocolFileName);

        std::atomic<bool> written = false;
        std::thread other([&] {
            WriteRenameProtocol(dir.Path(), {"c", "d"}, clock);
            written = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(written);
        EXPECT_EQ(dir.Read(ProtocolFileName), before);
        if (movedAside) {
            ASSERT_EQ(::rename((dir / ProtocolFileName).c_str(), (dir / "Copy_0").c_str()), 0);
        }
        held.reset();
        other.join();

        // The golden block's first two lines, then the pair.
        const std::string block =
            kGoldenBlock.substr(0, kGoldenBlock.find("IMG_0001.jpg")) + "c\r\nd\r\n";
        if (movedAside) {
            EXPECT_EQ(dir.Read("Copy_0"), before);
            EXPECT_EQ(dir.Read(ProtocolFileName), block);
        } else {
            EXPECT_EQ(dir.Read(ProtocolFileName), before + block);
        }
    }
}

// A protocol larger than any run writes (a file put in its place, say) is refused before a
// byte of it is read into memory.
TEST(ProtocolFile, AProtocolBeyond64MiBIsRefusedUnread) {
    TempDir dir;
    dir.Touch(ProtocolFileName, "a\r\nb\r\n");
    ASSERT_EQ(::truncate((dir / ProtocolFileName).c_str(), (off_t{64} << 20) + 1), 0);
    try {
        ReadProtocolLines(dir / ProtocolFileName);
        ADD_FAILURE() << "read";
    } catch (const Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find("64 MiB"), std::string::npos);
    }
    ASSERT_EQ(::truncate((dir / ProtocolFileName).c_str(), off_t{64} << 20), 0);
    const auto lines = ReadProtocolLines(dir / ProtocolFileName); // 64 MiB are read
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "b");
}

// A block a crash tore off in the middle of a line is ended before the next block, so that
// block's heading is a line of its own and the rename back finds it.
TEST(ProtocolFile, AfterATornLineTheNextBlockStartsOnALineOfItsOwn) {
    TempDir dir;
    FixedClock clock;
    dir.Touch(ProtocolFileName, "a.jpg\r\nb.j");
    WriteRenameProtocol(dir.Path(), kGoldenRows, clock);
    EXPECT_EQ(dir.Read(ProtocolFileName), "a.jpg\r\nb.j\r\n" + kGoldenBlock);
}

} // namespace
