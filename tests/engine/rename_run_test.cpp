// The renaming loop on a real folder: no file is ever replaced, a failure never stops the
// loop, and excluded files stay as they are.
#include "engine/rename_run.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/test_run.h"
#include "platform/file_system.h"
#include "support/case_insensitive_folder.h"
#include "support/recording_pacer.h"
#include "support/temp_dir.h"

namespace {

class RenameRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs.CurrentFolder();
        ASSERT_EQ(fs.ChangeFolder(dir.Path()), 0);
        folder = fs.CurrentFolder();
    }
    void TearDown() override { fs.ChangeFolder(previous_); }

    // Renames each (file, new name) pair; a file without '/' lies in the folder.
    RenameRunResult Rename(const std::vector<std::pair<std::string, std::string>>& pairs,
                           const std::vector<bool>& excluded = {}) {
        std::vector<std::string> files;
        std::vector<std::string> rows;
        for (const auto& [file, newName] : pairs) {
            files.push_back(folder + file);
            rows.push_back(file.substr(file.rfind('/') + 1));
            rows.push_back(newName);
        }
        return ExecuteRenames(files, rows, excluded, fs, pacer, observer);
    }

    struct Observer : RenameRunObserver {
        std::vector<std::string> events;
        void ProgressMaximum(int m) override { events.push_back("max " + std::to_string(m)); }
        void ProgressPosition(int p) override { events.push_back("pos " + std::to_string(p)); }
        void RenameFailed(const std::string* line) override {
            events.push_back(line != nullptr ? "failed " + *line : "excluded");
        }
    };

    FileSystem& fs = SystemFileSystem();
    TempDir dir;
    std::string folder;
    RecordingPacer pacer;
    Observer observer;

  private:
    std::string previous_;
};

TEST_F(RenameRunTest, SwappedNamesBothFailAndNothingIsLost) {
    dir.Touch("a.txt", "A");
    dir.Touch("b.txt", "B");
    const RenameRunResult result = Rename({{"a.txt", "b.txt"}, {"b.txt", "a.txt"}});
    EXPECT_EQ(result.ErrorLines,
              (std::vector<std::string>{"a.txt  b.txt   (Datei existiert bereits)",
                                        "b.txt  a.txt   (Datei existiert bereits)"}));
    EXPECT_EQ(result.Failures, 2);
    EXPECT_TRUE(result.NothingRenamed());
    EXPECT_EQ(dir.Read("a.txt"), "A");
    EXPECT_EQ(dir.Read("b.txt"), "B");
}

TEST_F(RenameRunTest, ChainFailsEarlierAndRenamesLater) {
    dir.Touch("a", "A");
    dir.Touch("b", "B");
    const RenameRunResult result = Rename({{"a", "b"}, {"b", "c"}});
    EXPECT_EQ(result.ErrorLines, std::vector<std::string>{"a  b   (Datei existiert bereits)"});
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"a", "c"}));
    EXPECT_EQ(dir.Read("a"), "A");
    EXPECT_EQ(dir.Read("c"), "B");
}

// Each failure's line names the system's reason; only a file that now bears another name
// counts as renamed.
TEST_F(RenameRunTest, SingleFiles) {
    const std::string tooLong(300, 'n');
    struct Case {
        const char* label;
        std::string file;
        std::string newName;
        int renamed;        // files that bear another name now
        const char* reason; // nullptr: no failure
        std::set<std::string> namesAfter;
    };
    const Case cases[] = {
        {"new name", "IMG_1.jpg", "Urlaub_1.jpg", 1, nullptr, {"Urlaub_1.jpg", "sub"}},
        {"own name", "IMG_1.jpg", "IMG_1.jpg", 0, nullptr, {"IMG_1.jpg", "sub"}},
        {"empty name", "IMG_1.jpg", "", 0, "Kein neuer Name", {"IMG_1.jpg", "sub"}},
        {"bytes that are not UTF-8",
         "caf\xE9.txt",
         "Caf\xE9_\xFF.txt",
         1,
         nullptr,
         {"Caf\xE9_\xFF.txt", "sub"}},
        {"from another folder into this one", "sub/x.txt", "y.txt", 1, nullptr, {"sub", "y.txt"}},
        {"file gone meanwhile", "gone.txt", "neu.txt", 0, "Datei nicht gefunden", {"sub"}},
        {"own name of a file gone meanwhile",
         "gone.txt",
         "gone.txt",
         0,
         "Datei nicht gefunden",
         {"sub"}},
        {"folder of that name",
         "IMG_1.jpg",
         "sub",
         0,
         "Datei existiert bereits",
         {"IMG_1.jpg", "sub"}},
        {"name too long for the file system",
         "IMG_1.jpg",
         tooLong,
         0,
         "Dateiname zu lang",
         {"IMG_1.jpg", "sub"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::string& name : dir.Names()) {
            std::filesystem::remove_all(dir / name);
        }
        dir.MakeFolder("sub");
        if (c.file != "gone.txt") {
            dir.Touch(c.file, "content");
        }
        const RenameRunResult result = Rename({{c.file, c.newName}});
        EXPECT_EQ(result.Renamed, c.renamed);
        EXPECT_EQ(result.NothingRenamed(), c.renamed == 0);
        EXPECT_EQ(result.Failures, c.reason == nullptr ? 0 : 1);
        const std::string bare = c.file.substr(c.file.rfind('/') + 1);
        EXPECT_EQ(result.ErrorLines, c.reason == nullptr
                                         ? std::vector<std::string>{}
                                         : std::vector<std::string>{bare + "  " + c.newName +
                                                                    "   (" + c.reason + ")"});
        EXPECT_EQ(dir.Names(), c.namesAfter);
    }
}

// A file loaded through a linked folder that keeps its name is the very file in the
// working folder; a file of the same name in another folder is not.
TEST_F(RenameRunTest, KeptNameCountsOnlyForTheSameFile) {
    struct Case {
        const char* label;
        std::string file;
        bool renamed;
        std::set<std::string> namesAfter;
    };
    const Case cases[] = {
        {"loaded through a link to this folder", "here/a.txt", true, {"a.txt", "here", "sub"}},
        {"same name in another folder", "sub/a.txt", false, {"a.txt", "here", "sub"}},
    };
    dir.Touch("a.txt", "here");
    dir.MakeFolder("sub");
    dir.Touch("sub/a.txt", "there");
    ASSERT_EQ(::symlink(dir.Path().c_str(), (dir / "here").c_str()), 0);
    for (const Case& c : cases) {
        const RenameRunResult result = Rename({{c.file, "a.txt"}});
        EXPECT_EQ(result.Failures, c.renamed ? 0 : 1) << c.label;
        EXPECT_EQ(dir.Names(), c.namesAfter) << c.label;
        EXPECT_EQ(dir.Read("a.txt"), "here") << c.label;
        EXPECT_EQ(dir.Read("sub/a.txt"), "there") << c.label;
    }
}

TEST_F(RenameRunTest, TargetCreatedDuringTheRunIsNotReplaced) {
    dir.Touch("1.txt", "one");
    dir.Touch("2.txt", "two");
    // Another program creates the second target while the first file is handled.
    pacer.onEvents = [this] {
        if (!dir.Has("neu2.txt")) {
            dir.Touch("neu2.txt", "theirs");
        }
    };
    const RenameRunResult result = Rename({{"1.txt", "neu1.txt"}, {"2.txt", "neu2.txt"}});
    EXPECT_EQ(result.ErrorLines,
              std::vector<std::string>{"2.txt  neu2.txt   (Datei existiert bereits)"});
    EXPECT_EQ(dir.Read("neu1.txt"), "one");
    EXPECT_EQ(dir.Read("2.txt"), "two");
    EXPECT_EQ(dir.Read("neu2.txt"), "theirs");
    EXPECT_EQ(pacer.pauses, 2);
    EXPECT_EQ(pacer.pausedMs, 12);
    EXPECT_EQ(pacer.eventRounds, 2);
}

TEST_F(RenameRunTest, ExcludedFileStaysAndItsPairLeavesTheProtocol) {
    dir.Touch("a", "A");
    dir.Touch("b\nc", "B");
    dir.Touch("d", "D");
    const RenameRunResult result =
        Rename({{"a", "x"}, {"b\nc", "y"}, {"d", "x"}}, {false, true, false});
    EXPECT_EQ(result.Failures, 2);
    EXPECT_EQ(result.Renamed, 1);
    EXPECT_EQ(result.ErrorLines, std::vector<std::string>{"d  x   (Datei existiert bereits)"});
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"b\nc", "d", "x"}));
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"max 3", "pos 0", "pos 1", "excluded", "pos 2",
                                        "failed d  x   (Datei existiert bereits)", "pos 0"}));
    EXPECT_EQ(ProtocolRows({"a", "x", "b\nc", "y", "d", "x"}, {false, true, false}),
              (std::vector<std::string>{"a", "x", "d", "x"}));
}

// On a card that ignores letter case, "Foto.JPG" -> "Foto.jpg": the file itself answers to
// the new name, which TEST does not count as a clash, and Rename gives the file its new
// spelling; with inode numbers per spelling (exFAT through FUSE) as well. Telling a spelling
// apart takes the folder's listing, which a run reads at most twice, however many files it
// has.
TEST(CaseOnlyRename, TestSeesNoClashAndRenameRespellsTheFile) {
    for (const bool fuse : {false, true}) {
        SCOPED_TRACE(fuse ? "an inode number per spelling" : "one inode number per file");
        CaseInsensitiveFolder card;
        card.inodePerSpelling = fuse;
        card.Add("Foto.JPG", "photo");
        card.Add("Bild.JPG", "picture");
        card.Add("foto.png", "other");
        TRenameOptions options; // "JPG" selected and "jpg" typed in its place
        options.DeleteCount = U"3";
        options.InsertEnabled = true;
        options.InsertText = U"jpg";
        const std::vector<std::string> files = {card.kFolder + "Foto.JPG",
                                                card.kFolder + "Bild.JPG"};
        TestRunObserver quiet;
        const TestRunResult plan =
            PlanTestRun(options, files, {"Foto.JPG", "", "Bild.JPG", ""}, U"2", card, quiet);
        EXPECT_EQ(plan.Rows[1], "Foto.jpg");
        EXPECT_EQ(plan.Rows[3], "Bild.jpg");
        EXPECT_TRUE(plan.ErrorLines.empty());
        EXPECT_EQ(card.listings, 1);

        RecordingPacer pacer;
        RenameRunObserver none;
        const RenameRunResult result =
            ExecuteRenames(files, plan.Rows, plan.Excluded, card, pacer, none);
        EXPECT_EQ(result.Failures, 0);
        EXPECT_TRUE(result.ErrorLines.empty());
        EXPECT_EQ(card.Names(), (std::set<std::string>{"Foto.jpg", "Bild.jpg", "foto.png"}));
        EXPECT_EQ(card.Content("Foto.jpg"), "photo");
        EXPECT_EQ(card.Content("Bild.jpg"), "picture");
        // Rename reads it once to tell the spellings apart and once more to see that a plain
        // rename respelled the first file, which is then the way for the second.
        EXPECT_EQ(card.listings, 3);
    }
}

} // namespace
