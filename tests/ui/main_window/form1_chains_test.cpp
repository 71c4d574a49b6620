// "Namen tauschen erlauben" in the window: the menu item, the choice kept in the settings
// file, and a numbered shift and a three-cycle renamed and given back through the window.
#include <QMenu>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "support/temp_dir.h"
#include "support/ui/config_home.h"
#include "support/ui/form_fixture.h"

namespace {

using Names = std::map<std::string, std::string>; // name -> content

// The settings folder comes first, so that every window of a test reads and writes there.
struct FreshSettings {
    ConfigHome config;
};

// Bases are built in the order they are listed and torn down in reverse, so the ConfigHome exists
// before the window fixture makes its first window and still exists after the last window is gone.
class Form1ChainsTest : public FreshSettings, public FolderFormFixture {
  protected:
    // Numbering from `start` with the prefix and fill pattern, keeping the extension.
    void Number(const char* prefix, const char* fill, const char* start) {
        form->CheckBox10->setChecked(true);
        form->Edit8->setText(QString::fromUtf8(prefix));
        form->ComBoBox1->setEditText(QString::fromUtf8(fill));
        form->Edit11->setText(QString::fromUtf8(start));
        form->Edit2->setText(QStringLiteral("4"));
    }

    // Maps each remaining name to its content and leaves out the file named Morvelan.KQ and every
    // name starting with "Copy_", so a before-and-after comparison sees only the numbered files.
    Names Folder() const {
        Names now;
        for (const std::string& name : dir.Names()) {
            if (name != "Morvelan.KQ" && !name.starts_with("Copy_")) {
                now[name] = dir.Read(name);
            }
        }
        return now;
    }

    // Presses Button6 and then Button9; the caller then expects the folder map to equal its state
    // before the rename, contents included.
    void RenameBack() {
        form->Button6->click();
        form->Button9->click();
    }
};

TEST_F(Form1ChainsTest, TheMenuItemSitsBesideTheProtocolItemStartsOffAndIsRemembered) {
    // The new item must come directly after RenameProtokoll1 in the Datei1 menu; the size check
    // first keeps items[protocol + 1] in range.
    const QList<QAction*> items = form->Datei1->actions();
    const auto protocol = items.indexOf(form->RenameProtokoll1);
    ASSERT_GE(protocol, 0);
    ASSERT_LT(protocol + 1, items.size());
    EXPECT_EQ(items[protocol + 1], form->NamenTauschen1);
    EXPECT_EQ(form->NamenTauschen1->text(), QStringLiteral("Namen tauschen erlauben"));
    EXPECT_TRUE(form->NamenTauschen1->isCheckable());
    EXPECT_FALSE(form->NamenTauschen1->isChecked());

    form->NamenTauschen1->trigger();
    EXPECT_TRUE(form->NamenTauschen1->isChecked());
    // One trigger writes exactly this text, the section and key with 1; MakeForm then builds a
    // second window that reads the same settings folder, so its checked item shows the choice was
    // kept.
    EXPECT_EQ(config.Stored(), "[Morvelan-Optionen]\nNamenTauschen=1\n");
    EXPECT_TRUE(MakeForm()->NamenTauschen1->isChecked());

    // A second trigger unchecks the item, and a newly built window also starts unchecked.
    form->NamenTauschen1->trigger();
    EXPECT_FALSE(form->NamenTauschen1->isChecked());
    EXPECT_FALSE(MakeForm()->NamenTauschen1->isChecked());
}

TEST_F(Form1ChainsTest, WithoutTheItemAChainIsAClashAsBefore) {
    for (const char* name : {"1.txt", "2.txt"}) {
        dir.Touch(name, name);
    }
    // Worked case: with no prefix and no fill, numbering from 2 turns 1.txt into 2.txt, a name
    // that is still taken, so without the item Button3 reports it in ListBox3 and sets Label7 to
    // the error text.
    LoadInOrder({"1.txt", "2.txt"});
    Number("", "", "2");
    form->Button3->click();
    EXPECT_EQ(form->ListBox3->model()->Lines(),
              (std::vector<std::string>{"2.txt", "  Existiert im Verzeichnis "}));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("   Fehler   "));
}

TEST_F(Form1ChainsTest, AShiftAndAThreeCycleAreRenamedAndGivenBack) {
    struct Case {
        const char* name;
        std::vector<std::string> names; // in load order
        const char* prefix;
        const char* fill;
        const char* start;
        std::string note; // a line the error window shows, no error
    };
    std::vector<std::string> shift;
    // Builds IMG_001 to IMG_100; numbering from 2 gives each file the current name of the next
    // one, so every rename waits on another.
    for (int k = 1; k <= 100; ++k) {
        std::string number = std::to_string(k);
        // Pads to three digits: k = 7 gets two zeros and becomes "007", while k = 100 gets none;
        // std::min keeps the count from going below zero.
        number.insert(0, 3 - std::min<std::size_t>(3, number.size()), '0');
        shift.push_back("IMG_" + number + ".jpg");
    }
    const std::vector<Case> cases = {
        {"IMG_001 … IMG_100 one up", shift, "IMG_", "00", "2", "wird vorher frei"},
        {"three-cycle",
         {"2.txt", "3.txt", "1.txt"},
         "",
         "",
         "1",
         "Ringtausch: 3 Dateien über einen Zwischennamen, 1 Umbenennung mehr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every file of the previous case is deleted, so each case starts in an empty folder.
        for (const std::string& name : dir.Names()) {
            std::remove((dir / name).c_str());
        }
        Names before;
        for (const std::string& name : c.names) {
            before[name] = "Inhalt " + name;
            dir.Touch(name, before[name]);
        }
        // A new window per case, and cleared boxes, so the count of two below belongs to this case
        // alone.
        form = MakeForm();
        dialogs.boxes.clear();
        form->NamenTauschen1->setChecked(true);
        LoadInOrder(c.names);
        Number(c.prefix, c.fill, c.start);

        form->Button2->click();

        // No fault: the one question, then the end message.
        ASSERT_EQ(dialogs.boxes.size(), 2u) << dialogs.boxes.front().text.toStdString();
        EXPECT_EQ(dialogs.boxes[1].text,
                  QStringLiteral("  DATEINAMEN  UMBENANNT \n\r\n\r Protokoll = Morvelan.kq "));
        EXPECT_EQ(form->Label7->text(), QStringLiteral(" Ohne Fehler "));
        Names after;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            // File i is numbered start + i, its extension kept.
            char number[8];
            // With fill "00" the number is written "%03d", so file 99 of the shift becomes 2 + 99
            // = "101"; with an empty fill it is "%d", so 2.txt, 3.txt and 1.txt become 1.txt,
            // 2.txt and 3.txt, a cycle.
            std::snprintf(number, sizeof number, c.fill[0] != '\0' ? "%03d" : "%d",
                          std::atoi(c.start) + static_cast<int>(i));
            // The last four characters are taken as the extension, which fits the ".jpg" and
            // ".txt" names used here.
            const std::string extension = c.names[i].substr(c.names[i].size() - 4);
            after[c.prefix + std::string(number) + extension] = before[c.names[i]];
        }
        EXPECT_EQ(Folder(), after);
        const std::vector<std::string> shown = form->ListBox3->model()->Lines();
        // The note must appear as one whole line among ListBox3's lines.
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.note), shown.end());

        RenameBack();
        EXPECT_EQ(Folder(), before);
    }
}

} // namespace
