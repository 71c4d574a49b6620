// A run of morvelan-cli undone by the window's ZURÜCK-BENENNEN, and a run made through the
// window undone by morvelan-cli back: names come back byte for byte (not UTF-8, spaces,
// the heading mark at the start), contents with them; a name holding a line break stays
// out of every run.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "engine/protocol_name.h"
#include "support/ui/form_fixture.h"

namespace {

using Names = std::vector<std::string>;

const std::string kCopy0 = "Copy_0_Morvelan.KQ14.12.2025";

class CliWindowRoundTrip : public FolderFormFixture {
  protected:
    void Create(const Names& names) {
        for (const std::string& name : names) {
            dir.Touch(name, "Inhalt " + name);
        }
    }

    // Every name holds its own content again, and beside them only `others`.
    void ExpectOriginals(const Names& names, std::set<std::string> others) {
        for (const std::string& name : names) {
            EXPECT_EQ(dir.Read(name), "Inhalt " + name) << name;
            others.insert(name);
        }
        EXPECT_EQ(dir.Names(), others);
    }

    // Load through the window's dialog, write-before text, Rename (every question: Yes).
    void RenameInWindow(const Names& names, const char* prefix) {
        Names paths;
        for (const std::string& name : names) {
            paths.push_back(dir / name);
        }
        dialogs.openFilesAnswers.push_back(paths);
        form->Button1->click();
        form->CheckBox3->setChecked(true);
        form->Edit8->setText(QString::fromUtf8(prefix));
        form->Button2->click();
    }

    // The protocol page of the loaded folder, then ZURÜCK-BENENNEN.
    void RenameBackInWindow() {
        openDialog.SelectedPath = dir / "any";
        ASSERT_EQ(SystemFileSystem().ChangeFolder(dir.Path()), 0);
        form->Button6->click();
        ASSERT_FALSE(form->Panel1->isHidden());
        form->Button9->click();
    }

    // The protocol's copy name after a rename back by the command line (today's date).
    std::string CopyNameOfToday() const {
        for (const std::string& name : dir.Names()) {
            if (name.starts_with("Copy_0_Morvelan.KQ") && name != kCopy0) {
                return name;
            }
        }
        return "no copy of the protocol";
    }

    CliResult RenameWithCli(const Names& names, const char* prefix) {
        Names args = {"rename", "--yes", "--prefix", prefix, "--"};
        args.insert(args.end(), names.begin(), names.end());
        return RunCli(args, dir.Path());
    }
};

const Names kOddNames = {"caf\xE9 \xFF.txt", "mit Leerzeichen .jpg", "x\xFF\xFE.dat", "Ärger.txt"};
const Names kHeadingMarkNames = {"°°°Kopf.txt", "°°°  Protokoll  ohne Block.txt"};

TEST_F(CliWindowRoundTrip, CliRunIsUndoneByTheWindow) {
    Create(kOddNames);
    const CliResult run = RenameWithCli(kOddNames, "neu ");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_TRUE(dir.Has("neu x\xFF\xFE.dat"));

    RenameBackInWindow();

    ExpectOriginals(kOddNames, {kCopy0});
}

TEST_F(CliWindowRoundTrip, WindowRunIsUndoneByTheCli) {
    const std::string lineBreak = "zwei\nZeilen.txt";
    Names loaded = kOddNames;
    loaded.push_back(lineBreak);
    Create(loaded);
    RenameInWindow(loaded, "neu ");
    ASSERT_TRUE(dir.Has("neu x\xFF\xFE.dat"));
    ASSERT_TRUE(dir.Has(lineBreak)) << "a name with a line break stays out of the run";

    const CliResult back = RunCli({"back", "--yes", dir.Path()});

    EXPECT_EQ(back.exitCode, 0) << back.out << back.err;
    ExpectOriginals(loaded, {CopyNameOfToday()});
}

TEST_F(CliWindowRoundTrip, LineBreakInANameStopsTheCliRunBeforeAnything) {
    const Names names = {"a.txt", "zwei\nZeilen.txt"};
    Create(names);
    const CliResult run = RenameWithCli(names, "neu_");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("\n'zwei'$'\\n''Zeilen.txt'\n  Zeilenumbruch im Namen \n"),
              std::string::npos)
        << run.out;
    ExpectOriginals(names, {});
}

// Names that begin with the protocol's heading mark go there and back like any other name
// (the rename back tells a heading pair from a name by the whole block, not by the mark).
TEST_F(CliWindowRoundTrip, NamesBeginningWithTheHeadingMarkGoThereAndBack) {
    Create(kHeadingMarkNames);
    const CliResult run = RenameWithCli(kHeadingMarkNames, "neu_");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    RenameBackInWindow();
    ExpectOriginals(kHeadingMarkNames, {kCopy0});

    form->Button5->click();
    RenameInWindow(kHeadingMarkNames, "neu_");
    ASSERT_TRUE(dir.Has("neu_°°°Kopf.txt"));
    const CliResult back = RunCli({"back", "--yes", dir.Path()});
    EXPECT_EQ(back.exitCode, 0) << back.out << back.err;
    ExpectOriginals(kHeadingMarkNames, {kCopy0, CopyNameOfToday()});
}

} // namespace
