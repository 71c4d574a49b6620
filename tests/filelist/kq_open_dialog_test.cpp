// The open dialog's unit: its settings, and what a completed or cancelled dialog leaves.
#include "filelist/kq_open_dialog.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace {

using Paths = std::vector<std::string>;

// Puts the process's current folder back after a test that moves it.
class KQOpenDialogTest : public ::testing::Test {
  protected:
    // savedFolder_ is read when the fixture is built, before the test body runs, so TearDown puts
    // back the folder the test started in even if an assertion stopped the test midway.
    void TearDown() override { SystemFileSystem().ChangeFolder(savedFolder_); }
    const std::string savedFolder_ = SystemFileSystem().CurrentFolder();

    // A chooser that records the settings it was shown and answers as scripted.
    OpenFilesChooser Answer(std::optional<Paths> answer) {
        // The scripted answer is captured by value, so every call returns the same one, and each
        // settings object shown is copied into shown_, so a test can check what the dialog passed
        // on each call.
        return [this, answer](const TOpenDialogSettings& settings) {
            shown_.push_back(settings);
            return answer;
        };
    }

    // Each test gets its own temporary folder.
    TempDir dir_;
    std::vector<TOpenDialogSettings> shown_;
};

TEST_F(KQOpenDialogTest, StartsWithTheEightFileTypesTitleFlagsAndHomeFolder) {
    const KQOpenDialog dialog;
    const TOpenDialogSettings& s = dialog.OpenDialogSettings;
    const std::vector<OpenDialogFilter> expected = {
        {"  Alles", "*"},         {"TXT Text ", "*.txt"},   {"RTF Text ", "*.RTF"},
        {"JPG Bilder ", "*.JPG"}, {"BMP Bilder ", "*.BMP"}, {"ZIP Pack ", "*.ZIP"},
        {"RAR Pack ", "*.RAR"},   {"MP3 Musik ", "*.MP3"},
    };
    EXPECT_EQ(s.Filters, expected);
    EXPECT_EQ(s.FilterIndex, 0);
    EXPECT_EQ(s.Title, "Bitte ausw\xC3\xA4hlen");
    // A new dialog has the same flags and multi-select as the table below expects after type 7, so
    // only types 1 and 2 change them.
    EXPECT_EQ(s.Flags, 0x81200u);
    EXPECT_TRUE(s.MultiSelect());
    EXPECT_EQ(s.DefaultExtension, "");
    EXPECT_EQ(s.Owner, nullptr);
    EXPECT_EQ(s.InitialFolder, HomeFolder());
    // HomeFolder() gives a path that ends in a separator.
    EXPECT_EQ(s.InitialFolder.back(), '/');
    EXPECT_TRUE(dialog.SelectedFiles.empty());
    EXPECT_EQ(dialog.SelectedPath, "");
}

TEST_F(KQOpenDialogTest, DialogTypeSetsTheFlagsAndOtherTypesKeepTheLastOnes) {
    struct Case {
        int dialogType;
        unsigned flags;
        bool multiSelect;
    };
    KQOpenDialog dialog;
    // One dialog for the whole table: a type other than 1 or 2 keeps what the call before set.
    const Case cases[] = {{7, 0x81200, true}, {1, 0x81000, false}, {0, 0x81000, false},
                          {2, 0x81204, true}, {3, 0x81204, true},  {1, 0x81000, false}};
    for (const Case& c : cases) {
        dialog.ExecuteOpenDialog(nullptr, c.dialogType, Answer(std::nullopt));
        ASSERT_FALSE(shown_.empty());
        EXPECT_EQ(shown_.back().Flags, c.flags) << "type " << c.dialogType;
        EXPECT_EQ(shown_.back().MultiSelect(), c.multiSelect) << "type " << c.dialogType;
        EXPECT_EQ(dialog.OpenDialogSettings.Flags, c.flags) << "type " << c.dialogType;
    }
}

TEST_F(KQOpenDialogTest, ChosenFilesAreTakenInTheDialogsOrderAndTheirFolderIsWorkedIn) {
    // The files are chosen out of name order to show that nothing is sorted.
    const Paths chosen = {dir_.Touch("c.txt"), dir_.Touch("a.txt"), dir_.Touch("b.txt")};
    KQOpenDialog dialog;
    dialog.OpenDialogSettings.Title = "Ordner";
    // This pointer is only compared with the owner the chooser is shown.
    QWidget* const owner = reinterpret_cast<QWidget*>(0x1234);

    EXPECT_TRUE(dialog.ExecuteOpenDialog(owner, 2, Answer(chosen)));

    EXPECT_EQ(dialog.SelectedFiles, chosen);
    // The selected path is the first chosen file, c.txt, not the first by name.
    EXPECT_EQ(dialog.SelectedPath, dir_ / "c.txt");
    // The working folder has the same form as dir_.Path(), trailing separator included, which the
    // last test relies on when it appends a name to it.
    EXPECT_EQ(dialog.WorkingFolder, dir_.Path());
    // Kept as a path: the process does not enter the folder.
    EXPECT_EQ(SystemFileSystem().CurrentFolder(), savedFolder_);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].Owner, owner);
    EXPECT_EQ(shown_[0].Title, "Ordner");
}

TEST_F(KQOpenDialogTest, OneChosenFileIsAlsoTheSelectedPath) {
    KQOpenDialog dialog;
    const std::string only = dir_.Touch("nur.jpg");
    EXPECT_TRUE(dialog.ExecuteOpenDialog(nullptr, 2, Answer(Paths{only})));
    EXPECT_EQ(dialog.SelectedFiles, Paths{only});
    EXPECT_EQ(dialog.SelectedPath, only);
}

TEST_F(KQOpenDialogTest, CancelOrNothingChosenLeavesEverythingAsItWas) {
    TempDir other;
    KQOpenDialog dialog;
    dialog.SelectedFiles = {"/alt/x.txt", "/alt/y.txt"};
    dialog.SelectedPath = "/woanders/z.txt"; // need not match; it must merely survive
    dialog.WorkingFolder = other.Path();

    // A cancel (no answer) and an empty list both return false.
    for (const std::optional<Paths>& answer : {std::optional<Paths>(), std::optional(Paths{})}) {
        EXPECT_FALSE(dialog.ExecuteOpenDialog(nullptr, 2, Answer(answer)));
        EXPECT_EQ(dialog.SelectedFiles, (Paths{"/alt/x.txt", "/alt/y.txt"}));
        EXPECT_EQ(dialog.SelectedPath, "/woanders/z.txt");
        EXPECT_EQ(dialog.WorkingFolder, other.Path());
    }
}

TEST_F(KQOpenDialogTest, AFolderThatCannotBeWorkedInIsAnIoErrorAndNothingIsTaken) {
    KQOpenDialog dialog;
    dialog.SelectedFiles = {"/alt/x.txt"};
    dialog.SelectedPath = "/alt/x.txt";
    dialog.WorkingFolder = dir_.Path();
    // A file in a folder that does not exist.
    const Paths gone = {dir_.Path() + "fehlt/a.txt"};

    try {
        dialog.ExecuteOpenDialog(nullptr, 2, Answer(gone));
        FAIL() << "no IoError";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "Datei nicht gefunden");
    }
    // The three fields still hold their old values after the throw, so the dialog checks the
    // folder before it takes any chosen file.
    EXPECT_EQ(dialog.SelectedFiles, Paths{"/alt/x.txt"});
    EXPECT_EQ(dialog.SelectedPath, "/alt/x.txt");
    EXPECT_EQ(dialog.WorkingFolder, dir_.Path());
}

} // namespace
