// Loading names through the Load button and by dropping files onto the name list.
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>

#include "platform/failure.h"
#include "platform/name_codec.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"
#include "support/ui/eventually.h"
#include "support/ui/form_fixture.h"
#include "ui/dialogs/open_files_dialog.h"

namespace {

using Paths = std::vector<std::string>;

// The background that Label7 must show after a load has reset it.
const QColor kSilver(0xC0, 0xC0, 0xC0);
// The sample Edit1 shows when no loaded name can serve; it is 56 characters, so a name with a
// 56-character stem plus ".txt" is longer and still gives this string.
const char* const kDigits = "12345678912345678912345678912345678912345678901234567890";

// A file URL as a file manager writes it: every byte of the path percent-encoded as needed.
QByteArray FileUrl(const std::string& path) {
    // The path bytes are copied unchanged, and everything except unreserved characters and '/'
    // becomes %XX; for example "100%" arrives as "100%25" and byte 0xFC as "%FC", so names that
    // are not UTF-8 survive.
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return "file://" + bytes.toPercentEncoding("/");
}

QMimeData* UriList(const Paths& paths) {
    // The caller owns the returned object; each URL ends with CR LF, as text/uri-list lines do.
    auto* mime = new QMimeData;
    QByteArray list;
    for (const std::string& p : paths) {
        list += FileUrl(p) + "\r\n";
    }
    mime->setData(QStringLiteral("text/uri-list"), list);
    return mime;
}

// Drags and drops onto a widget as the platform does; true when the widget took the drop.
bool Drop(QWidget* target, const Paths& paths) {
    // The mime data is held until both events, which are sent synchronously, are done with it.
    std::unique_ptr<QMimeData> mime(UriList(paths));
    const QPoint pos(5, 5);
    QDragEnterEvent enter(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // Lets work queued by the drop run before the caller checks the window.
    QCoreApplication::processEvents();
    return enter.isAccepted() && drop.isAccepted();
}

// In the expectations each loaded name is followed by an empty row, so n files give 2n lines.
std::vector<std::string> Rows(const TListBox* box) {
    return box->model()->Lines();
}

// Text of a field as bytes, exactly (names that are not UTF-8 included).
std::string Bytes(const QString& text) {
    // Converts the field text back to name bytes, so a comparison with the original std::string is
    // byte for byte.
    return EncodeName(FromQString(text));
}

// The window tests here change the process's current folder; it is put back afterwards.
class Form1LoadTest : public FormFixture {
  protected:
    // The destructor also runs when an ASSERT ends the test body early, so the process folder is
    // put back even after a failure.
    ~Form1LoadTest() override { SystemFileSystem().ChangeFolder(savedFolder_); }

    // Fills the fields that a load resets with leftovers of an earlier run.
    void DirtyFields() {
        // Each field gets a value different from the one a load resets it to, so any field the
        // load misses fails ExpectFieldsReset.
        form->Edit1->setText(QStringLiteral("alt.txt"));
        // A selection and a cursor away from 0, so the reset must also clear the selection and
        // move the cursor home.
        form->Edit1->setSelection(1, 2);
        form->Edit2->setText(QStringLiteral("7"));
        form->Edit3->setText(QStringLiteral("2"));
        form->Edit4->setText(QStringLiteral("neu"));
        form->Edit5->setText(QStringLiteral("Hinweis"));
        form->Label7->setText(QStringLiteral("Fehler"));
        form->Label9->setText(QStringLiteral("x"));
        form->Label10->setText(QStringLiteral("y"));
        form->ListBox3->Add("alt.txt  Fehler");
    }

    void ExpectFieldsReset() {
        // The values after a reset: Edit2 "04", Edit3 "0", the other fields empty and ListBox3
        // empty.
        EXPECT_EQ(form->Edit2->text(), QStringLiteral("04"));
        EXPECT_EQ(form->Edit3->text(), QStringLiteral("0"));
        EXPECT_EQ(form->Edit4->text(), QString());
        EXPECT_EQ(form->Edit5->text(), QString());
        EXPECT_EQ(form->Label7->text(), QString());
        EXPECT_EQ(form->Label7->palette().color(QPalette::Window), kSilver);
        // Without autoFillBackground the silver palette colour would not be painted.
        EXPECT_TRUE(form->Label7->autoFillBackground());
        EXPECT_EQ(form->Label9->text(), QString());
        EXPECT_EQ(form->Label10->text(), QString());
        EXPECT_EQ(form->ListBox3->Count(), 0);
        EXPECT_FALSE(form->Edit1->hasSelectedText());
        EXPECT_EQ(form->Edit1->cursorPosition(), 0);
    }

    void Load(std::optional<Paths> answer) {
        // The answer is queued before the click that asks for it; std::nullopt stands for a
        // cancelled dialog.
        dialogs.openFilesAnswers.push_back(std::move(answer));
        form->Button1->click();
    }

    // The process's current folder, which is different from the folder the form keeps in
    // WorkingFolder.
    std::string CurrentFolder() { return SystemFileSystem().CurrentFolder(); }
    const std::string& WorkingFolder() const { return openDialog.WorkingFolder; }

    TempDir dir;

    // Read when the fixture is built, before any test body calls ChangeFolder.
    std::string savedFolder_ = SystemFileSystem().CurrentFolder();
};

TEST_F(Form1LoadTest, LoadListsTheChosenFilesInTheDialogsOrder) {
    const Paths chosen = {dir.Touch("zwei.txt"), dir.Touch("eins.txt"), dir.Touch("Morvelan.KQ"),
                          dir.Touch("drei.txt")};
    DirtyFields();

    Load(chosen);

    // The count includes Morvelan.KQ, although that name never becomes the sample.
    EXPECT_EQ(form->Label5->text(), QStringLiteral("4"));
    EXPECT_EQ(Rows(form->ListBox1),
              (Paths{"zwei.txt", "", "eins.txt", "", "Morvelan.KQ", "", "drei.txt", ""}));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("zwei.txt"));
    // zwei.txt, eins.txt and drei.txt are equally long; the first of them in list order wins, and
    // Morvelan.KQ, at 11 characters, is longer.
    EXPECT_EQ(form->ShortestName, U"zwei.txt");
    ExpectFieldsReset();
    EXPECT_EQ(openDialog.SelectedFiles, chosen);
    EXPECT_EQ(openDialog.SelectedPath, chosen[0]);
    EXPECT_EQ(WorkingFolder(), dir.Path());
    // The folder is kept as a path: the process stays where it was, so a card can be ejected.
    EXPECT_EQ(CurrentFolder(), savedFolder_);
    EXPECT_EQ(form->DropState, 0);
    EXPECT_EQ(form->Button6->toolTip(), QStringLiteral("Protokoll aus Verzeichnis ") +
                                            QString::fromUtf8(dir.Path()) +
                                            QStringLiteral("\n\ranzeigen-drucken-zurückbenennen "));

    // Exactly one request reached the dialogs, and its fields are checked below.
    ASSERT_EQ(dialogs.openFilesRequests.size(), 1u);
    const OpenFilesRequest& request = dialogs.openFilesRequests[0];
    EXPECT_EQ(request.title, QStringLiteral("Ordner auswählen und die Dateinamen markieren "));
    EXPECT_TRUE(request.multiSelect);
    EXPECT_EQ(request.owner, form.get());
    EXPECT_EQ(request.filterIndex, 0);
    ASSERT_EQ(request.filterLabels.size(), 8);
    EXPECT_EQ(request.filterLabels[0], QStringLiteral("  Alles"));
    // The filter entry carries its pattern, while the label list holds the bare captions.
    EXPECT_EQ(request.filters[3], QStringLiteral("JPG Bilder  (*.JPG)"));
}

TEST_F(Form1LoadTest, SampleIsTheShortestNameOrTheDigitsWhenNoneIsShorter) {
    struct Case {
        Paths names;
        QString sample;
    };
    const Case cases[] = {
        {{"b.txt", "a.txt", "abc.txt"}, QStringLiteral("b.txt")},
        {{"Bild-lang-0001.jpg", "Morvelan.KQ", "Bild-2.jpg"}, QStringLiteral("Bild-2.jpg")},
        {{"Morvelan.KQ"}, QString::fromLatin1(kDigits)},
        {{std::string(56, 'x') + ".txt"}, QString::fromLatin1(kDigits)},
    };
    for (const Case& c : cases) {
        TempDir folder;
        Paths chosen;
        for (const std::string& name : c.names) {
            chosen.push_back(folder.Touch(name));
        }
        Load(chosen);
        EXPECT_EQ(form->Edit1->text(), c.sample) << c.names[0];
        EXPECT_EQ(form->Label5->text(), QString::number(c.names.size())) << c.names[0];
    }
}

TEST_F(Form1LoadTest, CancelledDialogEmptiesTheListAndKeepsTheEarlierCountAndFolder) {
    const Paths first = {dir.Touch("a.txt"), dir.Touch("b.txt"), dir.Touch("c.txt")};
    Load(first);
    TempDir elsewhere;
    ASSERT_EQ(SystemFileSystem().ChangeFolder(elsewhere.Path()), 0);
    DirtyFields();

    Load(std::nullopt);

    // Cancel empties the list, yet the count, SelectedPath and WorkingFolder keep the values of
    // the first load, and the process stays in the other folder.
    EXPECT_EQ(form->ListBox1->Count(), 0);
    EXPECT_TRUE(openDialog.SelectedFiles.empty());
    EXPECT_EQ(openDialog.SelectedPath, first[0]);
    // After a cancel, Edit1 shows MUSTER instead of a sample name.
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("MUSTER"));
    ExpectFieldsReset();
    EXPECT_EQ(form->Label5->text(), QStringLiteral("3"));
    EXPECT_EQ(WorkingFolder(), dir.Path());
    EXPECT_EQ(CurrentFolder(), elsewhere.Path());
    EXPECT_EQ(dialogs.openFilesRequests.size(), 2u);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(Form1LoadTest, DroppedFilesFromTwoFoldersAreListedInDropOrder) {
    TempDir second;
    const std::string b = second.Touch("b.txt");
    const std::string a = dir.Touch("a-lang.txt");
    const std::string c = second.Touch("c.jpg");
    const std::string sub = dir.MakeFolder("Unterordner");
    const std::string missing = dir / "fehlt.txt";
    // Long paths arrive whole.
    const std::string deep =
        second.MakeFolder(std::string(120, 'o')) + std::string(140, 'n') + ".txt";
    second.Touch(std::string(120, 'o') + "/" + std::string(140, 'n') + ".txt");
    DirtyFields();

    // Unterordner, a folder, and fehlt.txt, which does not exist, are dropped among the files, and
    // neither turns up in the results.
    EXPECT_TRUE(Drop(form->ListBox1->viewport(), {b, sub, a, missing, c, deep}));

    EXPECT_EQ(openDialog.SelectedFiles, (Paths{b, a, c, deep}));
    EXPECT_EQ(openDialog.SelectedPath, b);
    EXPECT_EQ(Rows(form->ListBox1), (Paths{"b.txt", "", "a-lang.txt", "", "c.jpg", "",
                                           std::string(140, 'n') + ".txt", ""}));
    EXPECT_EQ(form->Label5->text(), QStringLiteral("4"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("b.txt"));
    ExpectFieldsReset();
    // The folder of the first dropped file, b.txt, becomes both the working folder and the
    // dialog's start folder for the next Load.
    EXPECT_EQ(WorkingFolder(), second.Path());
    EXPECT_EQ(openDialog.OpenDialogSettings.InitialFolder, second.Path());
    EXPECT_EQ(form->DropState, 0);
    // A drop lists files without asking the dialogs at all.
    EXPECT_TRUE(dialogs.openFilesRequests.empty());
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(Form1LoadTest, DropOfFoldersOnlyEmptiesTheListAndLeavesTheFolder) {
    Load(Paths{dir.Touch("a.txt"), dir.Touch("b.txt")});
    TempDir elsewhere;
    ASSERT_EQ(SystemFileSystem().ChangeFolder(elsewhere.Path()), 0);

    // A drop with folders only empties the list but keeps the count and WorkingFolder of the
    // earlier load.
    Drop(form->ListBox1->viewport(), {dir.MakeFolder("eins"), dir.MakeFolder("zwei")});

    EXPECT_EQ(form->ListBox1->Count(), 0);
    EXPECT_TRUE(openDialog.SelectedFiles.empty());
    EXPECT_EQ(WorkingFolder(), dir.Path());
    EXPECT_EQ(CurrentFolder(), elsewhere.Path());
    EXPECT_EQ(form->Label5->text(), QStringLiteral("2"));
    EXPECT_EQ(form->DropState, 0);
    EXPECT_EQ(dialogs.openFilesRequests.size(), 1u); // only the Load before
}

TEST_F(Form1LoadTest, OnlyTheNameListTakesDroppedFiles) {
    const std::string file = dir.Touch("a.txt");
    QWidget* target = form->ListBox1->viewport();
    EXPECT_TRUE(target->acceptDrops());
    // Besides the name list's viewport, every child widget and the window itself refuse drops.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w != target) {
            EXPECT_FALSE(w->acceptDrops()) << w->objectName().toStdString();
        }
    }
    EXPECT_FALSE(form->acceptDrops());

    for (QWidget* other :
         {static_cast<QWidget*>(form->Edit1), form->ListBox3->viewport(), form->centralWidget()}) {
        Drop(other, {file});
    }
    EXPECT_TRUE(openDialog.SelectedFiles.empty());
    EXPECT_EQ(form->ListBox1->Count(), 0);

    // On the name list, a drag without local files is refused as well.
    auto* web = new QMimeData;
    web->setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
    // The drag event does not take the mime data, so this pointer frees it at the end of the test.
    std::unique_ptr<QMimeData> owned(web);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, web, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QMimeData text;
    text.setText(QStringLiteral("no files"));
    QDragEnterEvent textEnter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());

    // Loading runs once the drop has been answered.
    std::vector<std::string> seen;
    // Records the name of each handler that runs; the lambda holds `seen` by reference.
    form->handlerProbe = [&](std::string_view name) { seen.emplace_back(name); };
    std::unique_ptr<QMimeData> files(UriList({file}));
    QDragEnterEvent filesEnter(QPoint(5, 5), Qt::CopyAction, files.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &filesEnter);
    EXPECT_TRUE(filesEnter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, files.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop is accepted first and the load happens afterwards, so this waits until
    // "WMDropFiles" shows up.
    ASSERT_EVENTUALLY(std::find(seen.begin(), seen.end(), "WMDropFiles") != seen.end());
    // Cleared because the form outlives `seen`, which belongs to the test body.
    form->handlerProbe = nullptr;
    EXPECT_EQ(openDialog.SelectedFiles, Paths{file});
}

TEST_F(Form1LoadTest, NamesThatAreNotUtf8LoadByteExact) {
    // Bytes that are not UTF-8, plus a space and a '%', which FileUrl turns into %20 and %25.
    const std::string odd = "f\xFCr \xE9t\xE9 100%.txt";
    const std::string path = dir.Touch(odd);

    ASSERT_TRUE(Drop(form->ListBox1->viewport(), {path}));

    EXPECT_EQ(openDialog.SelectedFiles, Paths{path});
    EXPECT_EQ(Rows(form->ListBox1), (Paths{odd, ""}));
    EXPECT_EQ(Bytes(form->Edit1->text()), odd);
    const QString shown = form->ListBox1->model()->index(0).data().toString();
    // The list entry must be exactly as long as DecodeName's result for the name, so no byte is
    // dropped or merged.
    EXPECT_EQ(shown.size(), static_cast<qsizetype>(DecodeName(odd).size()));
    EXPECT_TRUE(shown.startsWith(u'f'));
    EXPECT_EQ(WorkingFolder(), dir.Path());

    // The same name chosen in the dialog.
    Load(Paths{path});
    EXPECT_EQ(Rows(form->ListBox1), (Paths{odd, ""}));
    EXPECT_EQ(Bytes(form->Edit1->text()), odd);
}

// The real file system, except that no folder can be opened while `refuse`.
class StuckFolderFileSystem : public ForwardingFileSystem {
  public:
    StuckFolderFileSystem() : ForwardingFileSystem(SystemFileSystem()) {}
    bool refuse = true;
    int OpenFolder(const std::string& f) override {
        // While `refuse` is set, every folder open fails with -EACCES, which the window reports as
        // "Dateizugriff verweigert".
        return refuse ? -EACCES : ForwardingFileSystem::OpenFolder(f);
    }
};

TEST_F(Form1LoadTest, DroppedFilesWaitUnlistedUntilTheirFolderCanBeMadeCurrent) {
    StuckFolderFileSystem stuck;
    // The window is rebuilt with the stuck file system; the other services stay those of the
    // fixture.
    form = std::make_unique<TForm1>(TForm1Services{dialogs, pacer, clock, stuck, openDialog});
    const Paths files = {dir.Touch("a.txt"), dir.Touch("b.txt")};
    TempDir elsewhere;
    ASSERT_EQ(SystemFileSystem().ChangeFolder(elsewhere.Path()), 0);

    Drop(form->ListBox1->viewport(), files);

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].generalError);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Dateizugriff verweigert"));
    // The drop is kept in SelectedFiles, DropState is 2 and the list stays empty until the folder
    // can be entered.
    EXPECT_EQ(form->DropState, 2);
    EXPECT_EQ(openDialog.SelectedFiles, files);
    EXPECT_EQ(openDialog.SelectedPath, files[0]);
    EXPECT_EQ(form->ListBox1->Count(), 0);

    // Load lists them without the dialog, but only once their folder is current.
    stuck.refuse = false;
    // With the folder now open, Load lists the kept files without a dialog and without another
    // box, and DropState returns to 0.
    form->Button1->click();
    EXPECT_EQ(Rows(form->ListBox1), (Paths{"a.txt", "", "b.txt", ""}));
    EXPECT_EQ(form->Label5->text(), QStringLiteral("2"));
    EXPECT_EQ(form->DropState, 0);
    EXPECT_EQ(WorkingFolder(), dir.Path());
    EXPECT_TRUE(dialogs.openFilesRequests.empty());
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

// A Load after such a drop whose folder still cannot be entered says so once and gives the
// dropped files up: the Load after it opens the dialog again.
TEST_F(Form1LoadTest, LoadGivesUpDroppedFilesWhoseFolderStillCannotBeEntered) {
    StuckFolderFileSystem stuck;
    form = std::make_unique<TForm1>(TForm1Services{dialogs, pacer, clock, stuck, openDialog});
    const Paths files = {dir.Touch("a.txt"), dir.Touch("b.txt")};
    Drop(form->ListBox1->viewport(), files);
    ASSERT_EQ(dialogs.boxes.size(), 1u);

    // The folder is still refused, so this Load shows a second box, drops the kept files and
    // clears SelectedPath, again without a dialog.
    form->Button1->click();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(dialogs.boxes[1].generalError);
    EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("Dateizugriff verweigert"));
    EXPECT_EQ(form->DropState, 0);
    EXPECT_TRUE(openDialog.SelectedFiles.empty());
    EXPECT_TRUE(openDialog.SelectedPath.empty());
    EXPECT_EQ(form->ListBox1->Count(), 0);
    EXPECT_TRUE(dialogs.openFilesRequests.empty());

    stuck.refuse = false;
    // With the drop given up, this Load asks the dialog again.
    Load(Paths{files[1]});
    EXPECT_EQ(dialogs.openFilesRequests.size(), 1u);
    EXPECT_EQ(Rows(form->ListBox1), (Paths{"b.txt", ""}));
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

// The real dialog, driven while it runs: the file types show their labels exactly, the
// patterns match without regard to case, and the chosen files come back in the order chosen.
TEST(OpenFilesDialogTest, ShowsTheLabelsAndListsMatchesInAnyCase) {
    TempDir dir;
    const std::string foto = dir.Touch("foto.jpg");
    const std::string bild = dir.Touch("Bild.JPG");
    dir.Touch("notiz.txt");
    dir.Touch("liesmich.TXT");
    KQOpenDialog unit;
    unit.OpenDialogSettings.InitialFolder = dir.Path();
    unit.OpenDialogSettings.FilterIndex = 3; // "JPG Bilder ", "*.JPG"
    unit.OpenDialogSettings.Flags = kMultiFileFlags;

    const QStringList pictures = {"Bild.JPG", "foto.jpg"};
    const QStringList texts = {"liesmich.TXT", "notiz.txt"};
    QString title;
    QStringList labels;
    QString activeLabel;
    // Starts at NoSelection, so if the dialog is never reached the expectation for
    // ExtendedSelection fails.
    QAbstractItemView::SelectionMode mode = QAbstractItemView::NoSelection;
    std::vector<QStringList> listed; // per file type tried
    // Runs once RunOpenFilesDialog has its modal loop going, so the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // Should anything below fail, the dialog still ends, so the test cannot hang.
        const std::shared_ptr<void> ends(nullptr, [dialog](void*) {
            QTimer::singleShot(0, dialog, [dialog] { dialog->close(); });
        });
        title = dialog->windowTitle();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeBox"));
        auto* view = dialog->findChild<QListView*>(QStringLiteral("entryList"));
        auto* open = dialog->findChild<QPushButton*>(QStringLiteral("openButton"));
        ASSERT_NE(types, nullptr);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(open, nullptr);
        mode = view->selectionMode();
        for (int i = 0; i < types->count(); ++i) {
            labels << types->itemText(i);
        }
        activeLabel = types->currentText();
        QAbstractItemModel* model = view->model();
        const auto listing = [&] {
            QStringList names;
            for (int r = 0; r < model->rowCount(); ++r) {
                names << model->index(r, 0).data().toString();
            }
            return names;
        };
        listed.push_back(listing());
        // Another type, chosen as the user does it, applies its own pattern.
        QTest::keyClick(types, Qt::Key_Up, Qt::NoModifier);
        QTest::keyClick(types, Qt::Key_Up, Qt::NoModifier);
        listed.push_back(listing());
        // Index 3 again, set without keys, must give the same pictures as at the start.
        types->setCurrentIndex(3);
        listed.push_back(listing());
        // Clicks on both pictures, the lower one first, the other with Ctrl held.
        for (int r = model->rowCount() - 1; r >= 0; --r) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton,
                              r == model->rowCount() - 1 ? Qt::NoModifier : Qt::ControlModifier,
                              view->visualRect(model->index(r, 0)).center());
        }
        QTest::mouseClick(open, Qt::LeftButton);
    });

    const std::optional<Paths> result =
        RunOpenFilesDialog(MakeOpenFilesRequest(unit.OpenDialogSettings));

    EXPECT_EQ(title, QStringLiteral("Bitte auswählen"));
    EXPECT_EQ(mode, QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(labels, (QStringList{"  Alles", "TXT Text ", "RTF Text ", "JPG Bilder ",
                                   "BMP Bilder ", "ZIP Pack ", "RAR Pack ", "MP3 Musik "}));
    EXPECT_EQ(activeLabel, QStringLiteral("JPG Bilder "));
    EXPECT_EQ(listed, (std::vector<QStringList>{pictures, texts, pictures}));
    EXPECT_EQ(result, (std::optional<Paths>{{foto, bild}}));
}

} // namespace
