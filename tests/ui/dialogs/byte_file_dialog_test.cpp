// The open-file dialog on real folders: what it lists for each file type, what it hands back
// for clicks and typed names (byte-exact, in selection order), and moving between folders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "filelist/kq_open_dialog.h"
#include "platform/name_codec.h"
#include "support/temp_dir.h"
#include "ui/dialogs/byte_file_dialog.h"
#include "ui/dialogs/open_files_dialog.h"

namespace {

using Paths = std::vector<std::string>;

const std::string kOdd = "x\xFF.dat"; // not UTF-8

// A folder as a user has it: two sub-folders, files whose names differ in case only, a hidden
// file and a name that is not UTF-8.
class ByteFileDialogTest : public ::testing::Test {
  protected:
    ByteFileDialogTest() {
        dir.MakeFolder("Zeug");
        dir.MakeFolder("alt");
        dir.Touch("alt/drin.txt");
        dir.Touch("a.txt");
        dir.Touch("FOTO.jpg");
        dir.Touch("foto.JPG");
        dir.Touch(".versteckt.jpg");
        dir.Touch(kOdd);
    }

    OpenFilesRequest Request(int filterIndex, bool multiSelect = true) const {
        TOpenDialogSettings settings;
        settings.Filters = StartFilters();
        settings.FilterIndex = filterIndex;
        settings.InitialFolder = dir.Path();
        settings.Title = "Bitte auswählen";
        settings.Flags = multiSelect ? kMultiFileFlags : kSingleFileFlags;
        return MakeOpenFilesRequest(settings);
    }

    // Shows the dialog as the active window, so focus and keys behave as for a user.
    static void Show(ByteFileDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    TempDir dir;
};

template <typename W> W* Child(const QWidget& dialog, const char* name) {
    auto* widget = dialog.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QStringList Listed(const QWidget& dialog) {
    const QListView* view = Child<QListView>(dialog, "entryList");
    QStringList names;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        names << view->model()->index(r, 0).data().toString();
    }
    return names;
}

QModelIndex RowOf(const QWidget& dialog, const QString& text) {
    const QListView* view = Child<QListView>(dialog, "entryList");
    const QModelIndexList found =
        view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1,
                             Qt::MatchExactly | Qt::MatchCaseSensitive);
    EXPECT_FALSE(found.isEmpty()) << text.toStdString();
    return found.value(0);
}

void Click(const QWidget& dialog, const QString& text, Qt::KeyboardModifiers keys = {}) {
    QListView* view = Child<QListView>(dialog, "entryList");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, keys,
                      view->visualRect(RowOf(dialog, text)).center());
}

void DoubleClick(const QWidget& dialog, const QString& text) {
    QListView* view = Child<QListView>(dialog, "entryList");
    const QPoint at = view->visualRect(RowOf(dialog, text)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

TEST_F(ByteFileDialogTest, ListsFoldersFirstThenTheFilesOfTheActiveTypeInAnyCase) {
    const QString odd = BytesToQString(kOdd);
    struct Case {
        int startType;
        int chosenType; // -1: the start type stays
        QStringList listed;
    };
    const Case cases[] = {
        {0, -1, {"alt", "Zeug", "a.txt", "FOTO.jpg", "foto.JPG", odd}},
        {3, -1, {"alt", "Zeug", "FOTO.jpg", "foto.JPG"}},
        {0, 3, {"alt", "Zeug", "FOTO.jpg", "foto.JPG"}},
        {3, 1, {"alt", "Zeug", "a.txt"}},
        {3, 2, {"alt", "Zeug"}},
    };
    for (const Case& c : cases) {
        ByteFileDialog dialog(Request(c.startType));
        auto* types = Child<QComboBox>(dialog, "fileTypeBox");
        ASSERT_NE(types, nullptr);
        if (c.chosenType >= 0) {
            types->setCurrentIndex(c.chosenType);
        }
        EXPECT_EQ(Listed(dialog), c.listed) << c.startType << " " << c.chosenType;
    }

    ByteFileDialog dialog(Request(3));
    auto* types = Child<QComboBox>(dialog, "fileTypeBox");
    QStringList labels;
    for (int i = 0; i < types->count(); ++i) {
        labels << types->itemText(i);
    }
    EXPECT_EQ(labels, (QStringList{"  Alles", "TXT Text ", "RTF Text ", "JPG Bilder ",
                                   "BMP Bilder ", "ZIP Pack ", "RAR Pack ", "MP3 Musik "}));
    EXPECT_EQ(types->currentText(), QStringLiteral("JPG Bilder "));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bitte auswählen"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "folderField")->text(),
              BytesToQString(dir.Path().substr(0, dir.Path().size() - 1)));
}

// Clicks and typed names, then Open: the full paths in the order of the file-name field, or
// the dialog stays open when a name does not exist.
TEST_F(ByteFileDialogTest, OpenHandsBackTheChosenFilesByteExactInSelectionOrder) {
    const QString odd = BytesToQString(kOdd);
    struct Case {
        const char* what;
        bool multiSelect;
        std::vector<std::pair<QString, Qt::KeyboardModifiers>> clicks;
        std::optional<QString> typed; // replaces the file-name field after the clicks
        QString nameField;            // as the field shows it when Open is pressed
        Paths chosen;                 // names in the folder, or absolute paths
    };
    const QString inSub = BytesToQString(dir / "alt/drin.txt");
    const Case cases[] = {
        {"two clicked, the later one first in the list",
         true,
         {{"foto.JPG", Qt::NoModifier}, {"a.txt", Qt::ControlModifier}},
         {},
         "\"foto.JPG\" \"a.txt\"",
         {"foto.JPG", "a.txt"}},
        {"a range with Shift, then one taken out with Ctrl",
         true,
         {{"a.txt", Qt::NoModifier},
          {"foto.JPG", Qt::ShiftModifier},
          {"FOTO.jpg", Qt::ControlModifier}},
         {},
         "\"a.txt\" \"foto.JPG\"",
         {"a.txt", "foto.JPG"}},
        {"a name that is not UTF-8", true, {{odd, Qt::NoModifier}}, {}, odd, {kOdd}},
        {"a folder among the files is not taken",
         true,
         {{"alt", Qt::NoModifier}, {"a.txt", Qt::ControlModifier}},
         {},
         "a.txt",
         {"a.txt"}},
        {"single selection keeps the last click",
         false,
         {{"a.txt", Qt::NoModifier}, {"FOTO.jpg", Qt::ControlModifier}},
         {},
         "FOTO.jpg",
         {"FOTO.jpg"}},
        {"a typed name", true, {{"a.txt", Qt::NoModifier}}, "FOTO.jpg", "FOTO.jpg", {"FOTO.jpg"}},
        {"typed names in quotes, one not UTF-8",
         true,
         {},
         "\"" + odd + "\" \"a.txt\"",
         "\"" + odd + "\" \"a.txt\"",
         {kOdd, "a.txt"}},
        {"a typed full path of a file elsewhere", true, {}, inSub, inSub, {dir / "alt/drin.txt"}},
        {"a typed hidden file", true, {}, ".versteckt.jpg", ".versteckt.jpg", {".versteckt.jpg"}},
        {"a typed name that does not exist", true, {}, "fehlt.txt", "fehlt.txt", {}},
        {"one existing, one missing", true, {}, "\"a.txt\" \"fehlt\"", "\"a.txt\" \"fehlt\"", {}},
        {"two names where only one may be chosen",
         false,
         {},
         "\"a.txt\" \"FOTO.jpg\"",
         "\"a.txt\" \"FOTO.jpg\"",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteFileDialog dialog(Request(0, c.multiSelect));
        Show(dialog);
        for (const auto& [text, keys] : c.clicks) {
            Click(dialog, text, keys);
        }
        auto* name = Child<QLineEdit>(dialog, "fileNameField");
        if (c.typed) {
            name->setFocus();
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Delete);
            // Pasted, as a user copies a name; a name that is not UTF-8 cannot be typed.
            name->insert(*c.typed);
        }
        EXPECT_EQ(name->text(), c.nameField);
        QTest::mouseClick(Child<QPushButton>(dialog, "openButton"), Qt::LeftButton);
        Paths expected;
        for (const std::string& p : c.chosen) {
            expected.push_back(p.front() == '/' ? p : dir / p);
        }
        if (expected.empty()) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_TRUE(Child<QLabel>(dialog, "problemLabel")->isVisible());
            EXPECT_TRUE(name->hasFocus());
        } else {
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.ChosenPaths(), expected);
        }
    }
}

TEST_F(ByteFileDialogTest, MovesBetweenFoldersByMouseKeysAndTypedPaths) {
    const std::string top = dir.Path().substr(0, dir.Path().size() - 1);
    ByteFileDialog dialog(Request(0));
    Show(dialog);
    auto* folder = Child<QLineEdit>(dialog, "folderField");
    auto* list = Child<QListView>(dialog, "entryList");

    // Tab walks from the folder field through the list and the fields to the buttons.
    folder->setFocus();
    QStringList tabOrder;
    for (int i = 0; i < 6; ++i) {
        tabOrder << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(tabOrder, (QStringList{"folderField", "entryList", "fileNameField", "fileTypeBox",
                                     "openButton", "cancelButton"}));

    DoubleClick(dialog, "alt");
    EXPECT_EQ(dialog.Folder(), top + "/alt");
    EXPECT_EQ(folder->text(), BytesToQString(top + "/alt"));
    EXPECT_EQ(Listed(dialog), QStringList{"drin.txt"});

    // Up comes back with the folder just left chosen; Enter in the list opens it again.
    QTest::mouseClick(Child<QToolButton>(dialog, "upButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.Folder(), top);
    list->setFocus();
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("alt"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(dialog.Folder(), top + "/alt");
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(dialog.Folder(), top);

    // A typed folder, relative or absolute, opens with Enter and does not press Open.
    folder->setFocus();
    folder->selectAll();
    QTest::keyClicks(folder, "Zeug");
    QTest::keyClick(folder, Qt::Key_Return);
    EXPECT_EQ(dialog.Folder(), top + "/Zeug");
    EXPECT_TRUE(dialog.isVisible());
    folder->selectAll();
    QTest::keyClicks(folder, QString::fromStdString(top + "/alt/../Zeug/../alt"));
    QTest::keyClick(folder, Qt::Key_Return);
    EXPECT_EQ(dialog.Folder(), top + "/alt");

    // A folder that does not exist leaves the dialog where it was, and says so.
    folder->selectAll();
    QTest::keyClicks(folder, QString::fromStdString(top + "/nirgends"));
    QTest::keyClick(folder, Qt::Key_Return);
    EXPECT_EQ(dialog.Folder(), top + "/alt");
    EXPECT_TRUE(Child<QLabel>(dialog, "problemLabel")->isVisible());
    EXPECT_TRUE(dialog.isVisible());

    // A folder name in the file-name field opens that folder.
    auto* name = Child<QLineEdit>(dialog, "fileNameField");
    name->setFocus();
    QTest::keyClicks(name, QString::fromStdString(top));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dialog.Folder(), top);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(dialog.isVisible());

    // Double-click on a file takes it.
    DoubleClick(dialog, "a.txt");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenPaths(), Paths{dir / "a.txt"});
}

TEST_F(ByteFileDialogTest, ReturnOpensTheFolderTheCursorStandsOnThoughNothingIsChosen) {
    const std::string top = dir.Path().substr(0, dir.Path().size() - 1);
    ByteFileDialog dialog(Request(0));
    Show(dialog);
    auto* list = Child<QListView>(dialog, "entryList");
    list->setFocus();
    list->selectionModel()->clearSelection();
    list->selectionModel()->setCurrentIndex(RowOf(dialog, "alt"), QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(dialog.Folder(), top + "/alt");
    EXPECT_TRUE(dialog.isVisible());
}

// A folder whose name reorders text shows its controls as markers in "Suchen in", and
// Return there still means that very folder.
TEST_F(ByteFileDialogTest, TheFolderFieldShowsControlsAsMarkersAndKeepsThePath) {
    const std::string top = dir.Path().substr(0, dir.Path().size() - 1);
    const std::string reordering = "Rechnung\xE2\x80\xAEgpj";
    dir.MakeFolder(reordering);
    ByteFileDialog dialog(Request(0));
    Show(dialog);
    auto* folder = Child<QLineEdit>(dialog, "folderField");
    DoubleClick(dialog, QStringLiteral("Rechnung<U+202E>gpj"));
    ASSERT_EQ(dialog.Folder(), top + "/" + reordering);
    EXPECT_EQ(folder->text(), BytesToQString(top) + QStringLiteral("/Rechnung<U+202E>gpj"));

    folder->setFocus();
    QTest::keyClick(folder, Qt::Key_Return);
    EXPECT_EQ(dialog.Folder(), top + "/" + reordering);
    EXPECT_FALSE(Child<QLabel>(dialog, "problemLabel")->isVisible());
    // Going on from the shown path by typing reaches the folder within.
    dir.MakeFolder(reordering + "/innen");
    folder->end(false);
    QTest::keyClicks(folder, QStringLiteral("/innen"));
    QTest::keyClick(folder, Qt::Key_Return);
    EXPECT_EQ(dialog.Folder(), top + "/" + reordering + "/innen");
}

TEST_F(ByteFileDialogTest, OpensAtHomeWhenTheStartFolderIsNone) {
    TempDir home;
    const char* saved = std::getenv("HOME");
    const std::string savedHome = saved != nullptr ? saved : "";
    ::setenv("HOME", home.Path().c_str(), 1);
    const std::string homeFolder = home.Path().substr(0, home.Path().size() - 1);
    for (const std::string& start : {dir / "fehlt", dir / "a.txt", std::string()}) {
        OpenFilesRequest request = Request(0);
        request.initialFolder = start;
        ByteFileDialog dialog(request);
        EXPECT_EQ(dialog.Folder(), homeFolder) << start;
    }
    ::setenv("HOME", savedHome.c_str(), 1);
}

// The modal run as Load uses it: Open, Escape and Cancel.
TEST_F(ByteFileDialogTest, RunHandsBackTheChoiceOrNothing) {
    struct Case {
        const char* what;
        std::function<void(QWidget&)> act;
        std::optional<Paths> result;
    };
    const Case cases[] = {
        {"Enter on a clicked file",
         [](QWidget& d) {
             Click(d, BytesToQString(kOdd));
             QTest::keyClick(Child<QListView>(d, "entryList"), Qt::Key_Return);
         },
         Paths{dir / kOdd}},
        {"Cancel after a click",
         [](QWidget& d) {
             Click(d, "a.txt");
             QTest::mouseClick(Child<QPushButton>(d, "cancelButton"), Qt::LeftButton);
         },
         std::nullopt},
        {"Escape", [](QWidget& d) { QTest::keyClick(&d, Qt::Key_Escape); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTimer::singleShot(0, [&c] {
            auto* dialog = qobject_cast<ByteFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Should anything below fail, the dialog still ends, so the test cannot hang.
            const std::shared_ptr<void> ends(nullptr, [dialog](void*) {
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
            });
            c.act(*dialog);
        });
        EXPECT_EQ(RunOpenFilesDialog(Request(0)), c.result);
    }
}

// More names than the file-name field can hold (32767 characters): all of them still count.
TEST_F(ByteFileDialogTest, ChoosingAllOfALargeFolderTakesEveryFile) {
    TempDir big;
    Paths all;
    for (int i = 0; i < 2500; ++i) {
        all.push_back(big.Touch("datei_" + std::to_string(10000 + i) + ".txt"));
    }
    OpenFilesRequest request = Request(0);
    request.initialFolder = big.Path();
    ByteFileDialog dialog(request);
    Show(dialog);
    auto* list = Child<QListView>(dialog, "entryList");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenPaths(), all);
}

} // namespace
