// The protocol page through the window: open, back, delete, print, rename back, and the
// menu switch for protocol writing. Files live in a temporary folder made current.
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/name_codec.h"
#include "protocol/protocol_file.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"
#include "support/ui/form_fixture.h"
#include "ui/print/protocol_printer.h"

namespace {

// Exact text of the warning box shown before renaming back. It is compared through
// QString::fromUtf8, so every blank, every "\n\r" pair and the umlaut's UTF-8 bytes must match
// character for character.
constexpr char kRenameBackQuestion[] =
    " Die Dateinamen können nur zurückbenannt werden \n\r\n\r wenn das  Protokoll  vollständig "
    "ist. Legen Sie   \n\r\n\r für wichtige Daten eine Kopie an.    \n\r\n\r         MÖCHTEN "
    "SIE ZURÜCK-BENENNEN ? ";
// Opening part of the closing message after a rename back. The tests append either "Protokoll
// umbenannt nach " and the copy's name, or the sentence saying that no copy name was free.
constexpr char kRenamedBack[] =
    "Habe die Namen  zurückbenannt   \n\r überprüfen Sie die Dateinamen \n\r ";
// The name the protocol is expected to be moved to when no copy exists yet. Later tests expect the
// number after "Copy_" to rise by one for each name already taken.
const std::string kCopy0 = "Copy_0_Morvelan.KQ14.12.2025";

// Expected labels and list texts are built from raw name bytes with BytesToQString. Bytes that are
// not UTF-8 then go through the same codec as the names under test, not through fromUtf8.
QString Q(const std::string& bytes) {
    return BytesToQString(bytes);
}

// The text of a PDF file as pdftotext reads it (pages end with a form feed).
std::string PdfText(const QString& pdf) {
    // Runs pdftotext with "-" as its output, so the text arrives on standard output instead of in
    // a file.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // If pdftotext is missing or takes more than 30 s, the failed EXPECT marks the test. Whatever
    // output exists, possibly none, is still returned, so the later comparisons fail as well.
    EXPECT_TRUE(process.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    return process.readAllStandardOutput().toStdString();
}

// The non-empty lines of a text, form feeds dropped and runs of blanks squeezed to one,
// as pdftotext gives them.
std::vector<std::string> TextLines(const std::string& text) {
    // Turns pdftotext output into comparable lines. Example: "a   b\n\n\fc" gives {"a b", "c"}.
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        // A blank is skipped only when the line built so far already ends in one. A single leading
        // or trailing blank survives, and '\r' is kept as an ordinary character.
        if (c == ' ' && !line.empty() && line.back() == ' ') {
            continue;
        }
        // A newline closes the line. Empty lines are never pushed, so blank rows on the page leave
        // no trace.
        if (c == '\n') {
            if (!line.empty()) {
                lines.push_back(line);
            }
            line.clear();
        } else if (c != '\f') {
            line.push_back(c);
        }
    }
    // The last line counts even when the text does not end with a newline.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The lines of each page of a PDF file, as TextLines gives them.
std::vector<std::vector<std::string>> PdfPages(const QString& pdf) {
    // Splits the PDF text at each form feed and hands every page's text to TextLines. Example:
    // "a\nb\n\fc\n\f" gives {{"a","b"},{"c"}}. Text after the last form feed starts no page, and a
    // page without text still counts as an empty vector.
    std::vector<std::vector<std::string>> pages;
    std::string page;
    for (char c : PdfText(pdf)) {
        if (c == '\f') {
            pages.push_back(TextLines(page));
            page.clear();
        } else {
            page.push_back(c);
        }
    }
    return pages;
}

// The document title a PDF file carries, as pdfinfo reads it.
std::string PdfTitle(const QString& pdf) {
    // Runs pdfinfo on the file and scans its standard output line by line for the title.
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(process.waitForFinished(30000)) << "pdfinfo (poppler-utils) is needed";
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("Title:")) {
            // mid(6) skips the six characters of "Title:", and trimmed() drops the padding pdfinfo
            // puts before the value. With no title line the result is an empty string.
            return line.mid(6).trimmed().toStdString();
        }
    }
    return {};
}

// Numbered lines, enough for a protocol of several pages.
std::vector<std::string> NumberedLines(int count) {
    // Numbering starts at 1000, so every line has the same width. For 150 lines this gives "Zeile
    // 1000" to "Zeile 1149".
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back("Zeile " + std::to_string(1000 + i));
    }
    return lines;
}

// The lines of a list of pages, one after the other.
std::vector<std::string> Joined(const std::vector<std::vector<std::string>>& pages) {
    // Concatenating the pages lets a test check that the page breaks neither lost nor repeated a
    // line.
    std::vector<std::string> lines;
    for (const auto& page : pages) {
        lines.insert(lines.end(), page.begin(), page.end());
    }
    return lines;
}

// What the user chose in the print dialog besides the printer.
std::function<void(QPrinter&)> ChosenPages(int from, int to) {
    // The returned callback is stored in dialogs.printChoices and applied to the printer the way a
    // user's choice in the print dialog would be. From and to are Qt's page numbers, which count
    // from 1.
    return [from, to](QPrinter& printer) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    };
}

// A window whose files live in a temporary folder that is the current folder, as after
// loading from it.
class ProtocolPageTest : public FormFixture {
  protected:
    // Saves the current folder and then makes the temporary folder current. Bare names used by the
    // window resolve inside it, and the open dialog's working folder is set to the same path. If
    // getcwd fails, "/" is restored at the end instead.
    ProtocolPageTest() {
        char buffer[4096];
        oldFolder_ = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
        EXPECT_EQ(::chdir(dir.Path().c_str()), 0);
        openDialog.WorkingFolder = dir.Path();
    }
    // The window is destroyed first, while the temporary folder is still current. The old folder
    // is then restored before the member dir is destroyed, so the process never sits in a removed
    // folder.
    ~ProtocolPageTest() override {
        form.reset();
        (void)::chdir(oldFolder_.c_str());
    }

    // Records files as renamed (old, new, old, new, ...) and makes the folder the loaded one.
    std::vector<std::string> Record(const std::vector<std::string>& rows) {
        // Points the open dialog at the folder and the first new name, so the window treats this
        // folder as the loaded one. The rows then go into the protocol with the fixture's clock.
        // The protocol is read back so tests can compare against the heading and signature lines
        // too. Example: rows {"a","b"} give four lines, namely heading, signature, "a", "b".
        openDialog.SelectedPath = dir / rows.at(1);
        WriteRenameProtocol(dir.Path(), rows, clock);
        return ReadProtocolLines(dir / ProtocolFileName);
    }
    // Marks the folder as loaded without writing any protocol. The file name only needs to lie in
    // the folder.
    void Loaded() { openDialog.SelectedPath = dir / "any.txt"; }

    // The page's lines as the list model holds them, raw bytes included. The displayed text, with
    // its markers, is read through index().data() instead.
    std::vector<std::string> PageLines() const { return form->ListBox2->model()->Lines(); }
    // Uses isHidden(), which reports only an explicit hide. The check therefore works even though
    // most tests never show the window.
    bool PageCommandsShown() const {
        for (QPushButton* b :
             {form->Button5, form->Button6, form->Button7, form->Button8, form->Button9}) {
            if (b->isHidden()) {
                return false;
            }
        }
        return true;
    }

    // Each test gets its own empty folder. The constructor makes it current, so Touch, Read and
    // Names see the same files the window works on.
    TempDir dir;

  private:
    std::string oldFolder_;
};

TEST_F(ProtocolPageTest, RenameBackGivesEveryFileItsNameAndBytesBackAndMovesTheProtocol) {
    // This pair is renamed back from a new name that holds an embedded NUL. Its bytes must come
    // back unchanged under the odd old name.
    const std::string oddOld = "b\xFF\xFE.dat"; // not UTF-8
    const std::string oddNew = "n\xE4me-2";
    dir.Touch("x1.txt", "first");
    // The length argument keeps the NUL inside the content, so the file holds all seven bytes.
    dir.Touch(oddNew, std::string("se\0cond", 7));
    const auto lines = Record({"a.txt", "x1.txt", oddOld, oddNew});
    // Taken before any command, so the failures the rename back adds can be checked as an append
    // to whatever the window already held.
    const std::vector<std::string> errorWindow = form->ListBox3->model()->Lines();

    form->Button6->click();

    EXPECT_FALSE(form->Panel1->isHidden());
    EXPECT_FALSE(form->ListBox2->isHidden());
    EXPECT_EQ(form->Label6->text(), Q(dir / ProtocolFileName));
    EXPECT_EQ(PageLines(), lines);
    EXPECT_EQ(form->ListBox2->model()->index(5).data().toString(), Q(oddNew));
    // While the names go back, the page's commands and Re-Protokoll stay hidden.
    int busyMoments = 0;
    // The pacer calls this hook at each moment the window lets events through during the rename
    // back. Every such moment must find all five page commands hidden.
    pacer.onEvents = [this, &busyMoments] {
        ++busyMoments;
        for (QPushButton* b :
             {form->Button5, form->Button6, form->Button7, form->Button8, form->Button9}) {
            EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
        }
    };

    form->Button9->click();
    pacer.onEvents = nullptr;
    EXPECT_GT(busyMoments, 0);

    EXPECT_EQ(dir.Read("a.txt"), "first");
    EXPECT_EQ(dir.Read(oddOld), std::string("se\0cond", 7));
    // Only the restored names and the moved protocol remain, which shows the protocol file itself
    // was renamed to the first copy name.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"a.txt", oddOld, kCopy0}));
    // The copy is two lines longer because the rename back appends a heading and a signature of
    // its own.
    EXPECT_EQ(ReadProtocolLines(dir / kCopy0).size(), lines.size() + 2);

    // The failures follow what the error window held: the signature, then the heading.
    auto expectedErrors = errorWindow;
    // The heading and signature lines are no file names, so renaming between them fails and lands
    // in the error window.
    expectedErrors.push_back(lines[1]);
    expectedErrors.push_back(lines[0]);
    EXPECT_EQ(form->ListBox3->model()->Lines(), expectedErrors);

    // Two boxes are expected: the Yes/No question, which the fixture's dialogs answer so that the
    // rename goes ahead, and the plain closing message naming the copy.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(dialogs.boxes[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(dialogs.boxes[0].text, QString::fromUtf8(kRenameBackQuestion));
    EXPECT_EQ(dialogs.boxes[1].kind, BoxKind::Plain);
    EXPECT_EQ(dialogs.boxes[1].text,
              QString::fromUtf8(kRenamedBack) + "Protokoll umbenannt nach " + Q(kCopy0));

    EXPECT_TRUE(PageLines().empty());
    EXPECT_FALSE(form->Panel1->isHidden());
    EXPECT_TRUE(PageCommandsShown());
    // Both the bar's maximum and the pacer's six pauses equal the six protocol lines. The value is
    // back at 0 afterwards.
    EXPECT_EQ(form->ProgressBar1->maximum(), 6);
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    EXPECT_EQ(pacer.pauses, 6);
}

// Everything as a user does it: Load, Rename with a prefix, Load the new names, Rename
// again, then rename back from the page. Twice on one day, the second time onto the next
// copy number.
TEST_F(ProtocolPageTest, LoadRenameTwiceThenRenameBackRestoresEveryNameAndByte) {
    const std::vector<std::string> originals = {"Foto.jpg", "f\xFCr \xE9t\xE9.txt", "x\xFF"};
    // Queues the paths as the answer of the next file dialog and presses Load. Label5 must then
    // show how many names were loaded.
    const auto load = [&](const std::string& prefix) {
        std::vector<std::string> paths;
        for (const std::string& name : originals) {
            paths.push_back(dir / (prefix + name));
        }
        dialogs.openFilesAnswers.push_back(paths);
        form->Button1->click();
        ASSERT_EQ(form->Label5->text(), QString::number(originals.size()));
    };
    // Renaming with a prefix writes a protocol block and empties ListBox1. An entry left in that
    // list means the rename did not finish.
    const auto renameWithPrefix = [&](const char* prefix) {
        form->CheckBox3->setChecked(true);
        form->Edit8->setText(QString::fromUtf8(prefix));
        form->Button2->click();
        ASSERT_EQ(form->ListBox1->Count(), 0) << "the Rename did not write its protocol";
    };
    // Opens the page, renames back and returns to the main page, as a user would do between
    // rounds.
    const auto renameBack = [&] {
        form->Button6->click();
        ASSERT_FALSE(form->Panel1->isHidden());
        form->Button9->click();
        form->Button5->click();
    };

    // The first round moves the protocol to Copy_0, which then stays in the folder. The second
    // round must therefore use Copy_1, and the one taken name costs one beep.
    for (const std::string& copy : {kCopy0, std::string("Copy_1_Morvelan.KQ14.12.2025")}) {
        SCOPED_TRACE(copy);
        for (const std::string& name : originals) {
            dir.Touch(name, "Inhalt " + name);
        }
        load("");
        renameWithPrefix("A_");
        load("A_");
        renameWithPrefix("B_");
        // The twice-prefixed name that is not UTF-8 exists byte for byte, so both renames kept its
        // raw bytes.
        ASSERT_TRUE(dir.Has("B_A_x\xFF"));
        const auto lines = ReadProtocolLines(dir / ProtocolFileName);
        // Each rename writes heading and signature plus an old and a new line per file. For three
        // files that is 2 + 6 = 8 lines, and two renames give 16.
        ASSERT_EQ(lines.size(), 2 * (2 + 2 * originals.size()));
        // Clearing the error window and the pacer first means the counts checked below come from
        // the rename back alone.
        form->ListBox3->Clear();
        pacer = RecordingPacer();

        renameBack();

        for (const std::string& name : originals) {
            EXPECT_EQ(dir.Read(name), "Inhalt " + name);
        }
        EXPECT_FALSE(dir.Has(ProtocolFileName));
        const auto copied = ReadProtocolLines(dir / copy);
        ASSERT_EQ(copied.size(), lines.size() + 2);
        EXPECT_TRUE(std::equal(lines.begin(), lines.end(), copied.begin()));
        // The appended heading sits directly after the copied lines. In UTF-8 the mark character
        // takes two bytes, so the first six bytes of the last line are three marks.
        EXPECT_EQ(copied[lines.size()], ProtocolHeading(clock));
        EXPECT_EQ(copied.back().substr(0, 6), "°°°");
        // Only the two heading pairs fail, newest block first.
        EXPECT_EQ(form->ListBox3->model()->Lines(),
                  (std::vector<std::string>{lines[9], lines[8], lines[1], lines[0]}));
        EXPECT_EQ(pacer.beeps, copy == kCopy0 ? 0 : 1);
        EXPECT_EQ(dialogs.Texts().back(),
                  QString::fromUtf8(kRenamedBack) + "Protokoll umbenannt nach " + Q(copy));
        for (const std::string& name : originals) {
            // Only the restored files are removed. The copy from this round stays, which is why
            // the next round has to take the next copy number.
            std::remove((dir / name).c_str());
        }
    }
}

// A name that starts with the protocol's mark is a name like any other: Load, Rename with
// a prefix, and the rename back gives it back byte for byte.
TEST_F(ProtocolPageTest, ANameThatStartsWithTheMarkGoesThereAndBack) {
    const std::string original = "\xC2\xB0\xC2\xB0\xC2\xB0x.jpg"; // "°°°x.jpg"
    const std::string renamed = "a" + original;
    dir.Touch(original, "Inhalt");
    dialogs.openFilesAnswers.push_back(std::vector<std::string>{dir / original});
    form->Button1->click();
    ASSERT_EQ(form->Label5->text(), QStringLiteral("1"));
    form->CheckBox3->setChecked(true);
    form->Edit8->setText(QStringLiteral("a"));

    form->Button2->click();

    ASSERT_EQ(dir.Names(), (std::set<std::string>{renamed, ProtocolFileName}));
    const auto lines = ReadProtocolLines(dir / ProtocolFileName);
    // The name line that starts with the mark stays a name in the protocol. The block is still
    // heading, signature, old and new.
    ASSERT_EQ(lines, (std::vector<std::string>{lines[0], lines[1], original, renamed}));

    form->Button6->click();
    form->Button9->click();

    EXPECT_EQ(dir.Names(), (std::set<std::string>{original, kCopy0}));
    EXPECT_EQ(dir.Read(original), "Inhalt");
    // Only the heading pair fails.
    EXPECT_EQ(form->ListBox3->model()->Lines(), (std::vector<std::string>{lines[1], lines[0]}));
    EXPECT_EQ(dialogs.Texts().back(),
              QString::fromUtf8(kRenamedBack) + "Protokoll umbenannt nach " + Q(kCopy0));
}

// Characters that reorder text are shown as markers on the page, in its label and on
// paper; the protocol keeps the bytes, and the rename back uses them.
TEST_F(ProtocolPageTest, ThePageShowsCharactersThatReorderTextAsMarkers) {
    // U+202E reverses the visual order of the text that follows it, so the names here would read
    // differently on screen from their bytes.
    const std::string rlo = "\xE2\x80\xAE"; // U+202E
    const std::string sub = "fotos" + rlo + "gpj/";
    // The protocol's folder itself contains the character, so the label's path and the print job
    // name carry it too.
    const std::string folder = dir.MakeFolder("fotos" + rlo + "gpj");
    const std::string earlier = rlo + "gpj.exe";
    const std::string current = "neu" + rlo + "gpj.exe";
    // The subfolder becomes the current and loaded folder, and the protocol is written there.
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    openDialog.WorkingFolder = folder;
    dir.Touch(sub + current, "Inhalt");
    openDialog.SelectedPath = folder + current;
    WriteRenameProtocol(folder, {earlier, current}, clock);

    form->Button6->click();

    ASSERT_FALSE(form->Panel1->isHidden());
    // The model keeps the bytes unchanged, while the displayed text replaces the character with a
    // visible marker.
    EXPECT_EQ(PageLines()[2], earlier);
    EXPECT_EQ(form->ListBox2->model()->index(2).data().toString(),
              QStringLiteral("<U+202E>gpj.exe"));
    EXPECT_EQ(form->ListBox2->model()->index(3).data().toString(),
              QStringLiteral("neu<U+202E>gpj.exe"));
    EXPECT_EQ(form->Label6->text(),
              Q(dir.Path()) + QStringLiteral("fotos<U+202E>gpj/") + Q(ProtocolFileName));

    const QString pdf = QString::fromStdString(dir / "print.pdf");
    dialogs.printToPdf = pdf;
    form->Button8->click();
    // Four printed lines are expected: heading, signature and the two names, with the markers in
    // place of the character.
    const auto printed = TextLines(PdfText(pdf));
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[2], "<U+202E>gpj.exe");
    EXPECT_EQ(printed[3], "neu<U+202E>gpj.exe");
    // The job is named after the protocol's real path.
    ASSERT_EQ(dialogs.printJobNames.size(), 1u);
    // The job name uses the real character, not the marker, so it still names the actual path.
    EXPECT_TRUE(dialogs.printJobNames[0].contains(Q(rlo)))
        << dialogs.printJobNames[0].toStdString();

    form->Button9->click();

    // The rename back used the protocol's raw bytes, so the file got its earlier name with the
    // real character.
    EXPECT_EQ(dir.Read(sub + earlier), "Inhalt");
    EXPECT_FALSE(dir.Has(sub + current));
}

// Keyboard only: on the page Tab reaches the page's commands without passing the controls
// the page covers; after the rename back ZURÜCK-BENENNEN has the focus again.
TEST_F(ProtocolPageTest, TabStaysOnWhatThePageShowsAndTheRenameBackKeepsTheFocus) {
    dir.Touch("neu.txt");
    Record({"alt.txt", "neu.txt"});
    // Keyboard focus and Tab handling need a shown, active window. The test waits until the window
    // manager has activated it.
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Button6->setFocus();
    // Space on a focused push button clicks it, as a keyboard user would open the page.
    QTest::keyClick(form->Button6, Qt::Key_Space);
    ASSERT_FALSE(form->Panel1->isHidden());

    // The focus left the covered "Re-Protokoll" for the page; a round of Tab meets only
    // controls that can be seen.
    EXPECT_EQ(QApplication::focusWidget(), form->Button5);
    // The page's rectangle and each focused widget's centre are both taken in the coordinates of
    // the page's parent, so contains() compares like with like.
    const QRect page = form->Panel1->geometry();
    std::vector<QString> reached;
    // Forty Tab presses are enough to go round the focus chain at least once. Any widget outside
    // the page, other than Button4 and Button10, must not sit under the page.
    for (int i = 0; i < 40; ++i) {
        QWidget* at = QApplication::focusWidget();
        const QPoint middle = at->mapTo(form->Panel1->parentWidget(), at->rect().center());
        if (!form->Panel1->isAncestorOf(at) && at != form->Button4 && at != form->Button10) {
            EXPECT_FALSE(page.contains(middle)) << at->objectName().toStdString();
        }
        reached.push_back(at->objectName());
        QTest::keyClick(at, Qt::Key_Tab);
    }
    // Going round must have reached every page command and the protocol list.
    for (const char* command : {"Button5", "Button7", "Button8", "Button9", "ListBox2"}) {
        EXPECT_NE(std::find(reached.begin(), reached.end(), QString::fromLatin1(command)),
                  reached.end())
            << command;
    }

    form->Button9->setFocus();
    QTest::keyClick(form->Button9, Qt::Key_Space);
    EXPECT_TRUE(dir.Has("alt.txt"));
    // The focus must still be on ZURÜCK-BENENNEN, although the buttons were hidden while the names
    // went back.
    EXPECT_EQ(QApplication::focusWidget(), form->Button9);

    // Back on the main page, Tab reaches the controls there again.
    form->Button5->click();
    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_Tab);
    // After going back, Tab from Load moves to Edit1 again, so the page no longer takes the focus
    // chain.
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
}

TEST_F(ProtocolPageTest, AnEmptyProtocolIsMovedAsideAndLeavesAnEmptyBar) {
    // A protocol of zero bytes: the rename back has no line to work on but still moves the file
    // aside.
    dir.Touch(ProtocolFileName);
    Loaded();
    form->Button6->click();

    form->Button9->click();

    EXPECT_EQ(dir.Names(), std::set<std::string>{kCopy0});
    // Not a busy indicator (minimum == maximum) but an empty bar.
    EXPECT_LT(form->ProgressBar1->minimum(), form->ProgressBar1->maximum());
    EXPECT_EQ(form->ProgressBar1->value(), 0);
}

TEST_F(ProtocolPageTest, AnsweringNoLeavesFilesAndProtocolAlone) {
    dir.Touch("new.txt", "data");
    const auto lines = Record({"old.txt", "new.txt"});
    form->Button6->click();
    // The first No answers the rename-back question, the second the deletion question asked by
    // Button7.
    dialogs.answers = {Answer::No, Answer::No};

    form->Button9->click();
    form->Button7->click();

    // Both refusals leave the folder unchanged, and the page still shows the protocol with its
    // commands.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"new.txt", ProtocolFileName}));
    EXPECT_EQ(PageLines(), lines);
    EXPECT_TRUE(PageCommandsShown());
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].kind, BoxKind::Warning);
    EXPECT_EQ(dialogs.boxes[1].text,
              QString::fromUtf8(" MÖCHTEN SIE DIE PROTOKOLLDATEI\n\r\n\r      WIRKLICH  LÖSCHEN "));
}

TEST_F(ProtocolPageTest, DeleteThenBackThenReopenGivesTheMissingProtocolMessage) {
    dir.Touch("new.txt");
    const auto lines = Record({"old.txt", "new.txt"});
    form->Button6->click();

    form->Button7->click();

    EXPECT_FALSE(dir.Has(ProtocolFileName));
    EXPECT_EQ(dialogs.Texts().back(), Q(dir / ProtocolFileName) + "  GELÖSCHT  ");
    // Deleting removes the file but not the page's copy of its lines.
    EXPECT_EQ(PageLines(), lines); // the deleted protocol's lines stay on show

    form->Button5->click();

    // Going back hides the page and empties its list, so reopening has to read the folder again.
    EXPECT_TRUE(form->Panel1->isHidden());
    EXPECT_TRUE(PageLines().empty());

    form->Button6->click();

    // With the protocol gone, the page stays closed and a plain box explains how to choose a
    // folder.
    EXPECT_TRUE(form->Panel1->isHidden());
    EXPECT_EQ(dialogs.boxes.back().kind, BoxKind::Plain);
    EXPECT_EQ(dialogs.Texts().back(),
              "  Es befindet sich kein Protokoll im Verz. " + Q(dir.Path()) +
                  "\n\r  Das Verz. können Sie über >Load< wählen  \n\r  laden Sie dort min. 1 "
                  "Dateiname");
}

TEST_F(ProtocolPageTest, BeforeAnyLoadTheProtocolIsLookedForInTheCurrentFolder) {
    form->Button6->click();
    form->Button7->click();

    // Before any load no folder is selected, so the folder part of the first message is empty.
    // Deleting then reports that the current folder holds no protocol.
    EXPECT_EQ(dialogs.Texts(),
              (std::vector<QString>{"  Es befindet sich kein Protokoll im Verz. \n\r  Das Verz. "
                                    "können Sie über >Load< wählen  \n\r  laden Sie dort min. 1 "
                                    "Dateiname",
                                    " KEINE RENAME-PROTOKOLL IM VERZ.   Morvelan.KQ"}));

    // A protocol in the current folder is found even without a load. Its "\r\n" line ends are
    // split off, so the page shows just the two words.
    dir.Touch(ProtocolFileName, "eins\r\nzwei\r\n");
    form->Button6->click();

    EXPECT_FALSE(form->Panel1->isHidden());
    EXPECT_EQ(form->Label6->text(), QStringLiteral("Morvelan.KQ"));
    EXPECT_EQ(PageLines(), (std::vector<std::string>{"eins", "zwei"}));
}

// The real file system, except that deleting fails.
class UndeletableFileSystem : public ForwardingFileSystem {
  public:
    // Forwards every call to the system file system except deletion.
    UndeletableFileSystem() : ForwardingFileSystem(SystemFileSystem()) {}
    // Deletion reports EACCES as its result and leaves the file alone. The test then checks how
    // the window words that error.
    int RemoveFile(const FolderHandle&, const std::string&) override { return EACCES; }
};

TEST_F(ProtocolPageTest, AFailedDeletionIsReportedAsAnError) {
    UndeletableFileSystem undeletable;
    // The window is rebuilt with the same fixture services, except that the file system is the one
    // that cannot delete.
    form = std::make_unique<TForm1>(TForm1Services{dialogs, pacer, clock, undeletable, openDialog});
    Record({"old.txt", "new.txt"});
    form->Button6->click();

    form->Button7->click();

    EXPECT_TRUE(dir.Has(ProtocolFileName));
    EXPECT_EQ(dialogs.boxes.back().kind, BoxKind::Error);
    EXPECT_EQ(dialogs.Texts().back(),
              Q(dir / ProtocolFileName) +
                  "  konnte nicht gelöscht werden: Dateizugriff verweigert");
}

// The page still shows the deleted protocol's lines, so the rename back still works from them.
TEST_F(ProtocolPageTest, RenameBackAfterDeletingTheProtocolRenamesButReportsTheIoError) {
    dir.Touch("new.txt", "data");
    const auto lines = Record({"old.txt", "new.txt"});
    form->Button6->click();
    form->Button7->click();
    // The error window's length is taken after the deletion, so the later check counts only what
    // the rename back adds.
    const auto errorRows = form->ListBox3->Count();

    form->Button9->click();

    // new.txt went back to old.txt, but moving the missing protocol fails and the general error
    // box says the file was not found.
    EXPECT_EQ(dir.Names(), std::set<std::string>{"old.txt"});
    EXPECT_TRUE(dialogs.boxes.back().generalError);
    EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Datei nicht gefunden"));
    EXPECT_TRUE(PageCommandsShown());
    // Two more rows mean the heading pair failed, as in the other tests.
    EXPECT_EQ(form->ListBox3->Count(), errorRows + 2);
    EXPECT_EQ(PageLines(), lines);
}

// The command line shares the protocol: a run it appends after the page was shown is not
// renamed back unseen, nor moved aside with the rest. The page says so and shows the
// protocol afresh; a second ZURÜCK-BENENNEN then works on what is shown.
TEST_F(ProtocolPageTest, AProtocolThatGrewSinceThePageWasShownIsShownAfreshFirst) {
    dir.Touch("x1.txt", "first");
    Record({"a.txt", "x1.txt"});
    form->Button6->click();
    dir.Touch("y1.txt", "second");
    // A second block appended behind the page's back makes the file longer than the lines the page
    // shows.
    WriteRenameProtocol(dir.Path(), {"b.txt", "y1.txt"}, clock); // as morvelan-cli would
    const auto grown = ReadProtocolLines(dir / ProtocolFileName);

    // The first press renames nothing. It reports the growth in an information box and reloads the
    // grown protocol.
    form->Button9->click();

    EXPECT_EQ(dir.Names(), (std::set<std::string>{"x1.txt", "y1.txt", ProtocolFileName}));
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].kind, BoxKind::Information);
    EXPECT_TRUE(dialogs.boxes[1].text.contains(QStringLiteral("neu angezeigt")));
    EXPECT_EQ(PageLines(), grown);
    EXPECT_TRUE(PageCommandsShown());

    // The second press works on all that is shown. Both blocks go back, and the protocol moves to
    // Copy_0.
    form->Button9->click();

    EXPECT_EQ(dir.Read("a.txt"), "first");
    EXPECT_EQ(dir.Read("b.txt"), "second");
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"a.txt", "b.txt", kCopy0}));
}

TEST_F(ProtocolPageTest, AProtocolThatIsNoPlainFileIsNeitherReadNorUsedForRenamingBack) {
    const std::string notAFile = "Das Protokoll " + (dir / ProtocolFileName) +
                                 " ist keine gewöhnliche Datei (sondern eine Verknüpfung, ein "
                                 "Ordner, eine Pipe oder ein Gerät) und wird weder gelesen noch "
                                 "beschrieben";
    // A link to an endless device: the page does not read it.
    Loaded();
    // A link to an endless device. Reading it would never end, so the page must refuse it before
    // reading.
    ASSERT_EQ(::symlink("/dev/zero", (dir / ProtocolFileName).c_str()), 0);
    form->Button6->click();
    EXPECT_TRUE(dialogs.boxes.back().generalError);
    EXPECT_EQ(dialogs.boxes.back().text, QString::fromStdString(notAFile));
    EXPECT_TRUE(PageLines().empty());

    // The page shows a real protocol, which is then swapped for a link to a copy outside.
    std::remove((dir / ProtocolFileName).c_str());
    dir.Touch("new.txt", "data");
    const auto lines = Record({"old.txt", "new.txt"});
    form->Button6->click();
    TempDir outside;
    // The outside copy holds the protocol's bytes as written, and the link then takes the
    // protocol's place.
    outside.Touch("copy", dir.Read(ProtocolFileName));
    std::remove((dir / ProtocolFileName).c_str());
    ASSERT_EQ(::symlink((outside / "copy").c_str(), (dir / ProtocolFileName).c_str()), 0);

    form->Button9->click();

    EXPECT_TRUE(dialogs.boxes.back().generalError);
    EXPECT_EQ(dialogs.boxes.back().text, QString::fromStdString(notAFile));
    // Nothing was renamed, the link stays where it was, and the folder it points into gets no new
    // file.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"new.txt", ProtocolFileName}));
    EXPECT_EQ(outside.Names(), std::set<std::string>{"copy"});
    // The file is heading, signature, old name and new name, each ended by "\r\n". Equality shows
    // that nothing was appended through the link.
    EXPECT_EQ(outside.Read("copy"),
              ProtocolHeading(clock) + "\r\n" + lines[1] + "\r\nold.txt\r\nnew.txt\r\n");
    EXPECT_TRUE(PageCommandsShown());
    EXPECT_EQ(PageLines(), lines);
}

TEST_F(ProtocolPageTest, WhenEveryCopyNameIsTakenTheClosingMessageSaysSo) {
    Record({"a", "b"});
    // Takes all 101 names from Copy_0 to Copy_100.
    for (int n = 0; n <= 100; ++n) {
        dir.Touch("Copy_" + std::to_string(n) + "_Morvelan.KQ14.12.2025", "older copy");
    }
    form->Button6->click();

    form->Button9->click();

    EXPECT_TRUE(dir.Has(ProtocolFileName));
    EXPECT_EQ(dir.Read("Copy_100_Morvelan.KQ14.12.2025"), "older copy");
    // With every name taken, the protocol stays in place, no older copy is overwritten, and the
    // pacer counts 100 beeps.
    EXPECT_EQ(pacer.beeps, 100);
    EXPECT_EQ(dialogs.Texts().back(),
              QString::fromUtf8(kRenamedBack) +
                  "Protokoll konnte nicht umbenannt werden: alle Namen von Copy_0 bis Copy_100 "
                  "sind vergeben");
    EXPECT_TRUE(PageCommandsShown());
}

TEST_F(ProtocolPageTest, SwitchingProtocolWritingOffAndOnShowsBothMessages) {
    // Protocol writing starts switched on, so the first trigger switches it off.
    ASSERT_TRUE(form->RenameProtokoll1->isChecked());

    form->RenameProtokoll1->trigger();
    EXPECT_FALSE(form->RenameProtokoll1->isChecked());
    form->RenameProtokoll1->trigger();
    EXPECT_TRUE(form->RenameProtokoll1->isChecked());

    // Each switch shows one message: first the warning that renaming back needs the protocol, then
    // the note that a protocol will be written.
    EXPECT_EQ(dialogs.Texts(),
              (std::vector<QString>{"      -- Kein Protokoll erstellen -- \r\n ohne dieses,kann "
                                    "das Programm\r\n die Namen nicht zurückbenennen!",
                                    " Protokoll wird nach ReName erstellt \r\n   Protokollname = "
                                    "Morvelan.KQ "}));
}

TEST_F(ProtocolPageTest, PrintingGivesEveryLineOfThePageInOrder) {
    // Written straight into the file, so the page shows exactly these three lines, including the
    // doubled blanks and the umlaut.
    dir.Touch(ProtocolFileName, "°°°  Protokoll  eins\r\nalt.txt\r\nneu-ä.txt\r\n");
    Loaded();
    form->Button6->click();
    const QString pdf = QString::fromStdString(dir / "print.pdf");

    // Without printToPdf set, the fixture's print dialog counts as cancelled, and no PDF may
    // appear.
    form->Button8->click(); // cancelled
    EXPECT_FALSE(dir.Has("print.pdf"));

    dialogs.printToPdf = pdf;
    form->Button8->click();

    EXPECT_EQ(dialogs.printRequests, 2);
    // Both sides pass through TextLines, so the doubled blanks of the heading compare as the
    // single blanks pdftotext puts out.
    EXPECT_EQ(TextLines(PdfText(pdf)), TextLines("°°°  Protokoll  eins\nalt.txt\nneu-ä.txt"));
}

TEST_F(ProtocolPageTest, AnEmptyProtocolStillMakesAPrintJob) {
    dir.Touch(ProtocolFileName);
    Loaded();
    form->Button6->click();
    ASSERT_FALSE(form->Panel1->isHidden());
    EXPECT_TRUE(PageLines().empty());
    dialogs.printToPdf = QString::fromStdString(dir / "empty.pdf");

    form->Button8->click();

    EXPECT_TRUE(dir.Has("empty.pdf"));
    // A job with no lines still writes a real PDF, which starts with the standard PDF header.
    EXPECT_EQ(dir.Read("empty.pdf").substr(0, 5), "%PDF-");
}

TEST(ProtocolPrinterTest, LongLinesWrapAtTheRightEdgeAndPagesFollowWhenFull) {
    TempDir dir;
    // Prints straight to a PDF file, without the window or any dialog.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir / "long.pdf"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);

    std::string longLine;
    // Thirty pieces of eight characters make one 240-character line with no blank, too wide for a
    // page at 16 pixels.
    for (int i = 0; i < 30; ++i) {
        longLine += "Teil" + std::to_string(100 + i) + "_"; // no '-': pdftotext joins at one
    }
    std::vector<std::string> lines = {longLine};
    for (int i = 0; i < 150; ++i) {
        lines.push_back("Zeile " + std::to_string(1000 + i));
    }

    PrintProtocolLines(printer, lines, font);

    const std::string text = PdfText(QString::fromStdString(dir / "long.pdf"));
    const auto printed = TextLines(text);
    // Wrapping splits the long line into several printed lines, so there are more printed lines
    // than input lines.
    ASSERT_GT(printed.size(), lines.size());
    // The long line comes out in pieces that join up to the whole, then the short lines.
    std::string joined;
    std::size_t row = 0;
    // Printed lines are joined until they are at least as long as the long line. Equality then
    // shows that wrapping lost and added no character.
    while (row < printed.size() && joined.size() < longLine.size()) {
        joined += printed[row++];
    }
    EXPECT_EQ(joined, longLine);
    // Everything after the wrapped pieces must be exactly the 150 short lines, in order.
    EXPECT_EQ(std::vector<std::string>(printed.begin() + static_cast<long>(row), printed.end()),
              std::vector<std::string>(lines.begin() + 1, lines.end()));
    // At least two form feeds mean the 150 lines ran onto a second page.
    EXPECT_GE(std::count(text.begin(), text.end(), '\f'), 2);
}

// A protocol of three pages on the page: the whole printout through the window, then pages
// 2 to 3 chosen in the dialog.
TEST_F(ProtocolPageTest, PrintingTheChosenPagesGivesExactlyTheirLinesInAJobNamedAfterTheProtocol) {
    const std::vector<std::string> lines = NumberedLines(150);
    std::string file;
    for (const std::string& line : lines) {
        file += line + "\r\n";
    }
    // 150 lines, each ended by "\r\n", written straight into the file.
    dir.Touch(ProtocolFileName, file);
    Loaded();
    form->Button6->click();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    // Gives the list the same 16-pixel font as the printer tests. The three-page check below
    // depends on it.
    form->ListBox2->setFont(font);
    const QString whole = QString::fromStdString(dir / "whole.pdf");
    const QString chosen = QString::fromStdString(dir / "chosen.pdf");
    dialogs.printToPdf = whole;
    form->Button8->click();
    const auto wholePages = PdfPages(whole);
    ASSERT_EQ(wholePages.size(), 3u) << "the fixture is meant to fill three pages";
    ASSERT_EQ(Joined(wholePages), lines);

    dialogs.printToPdf = chosen;
    // The chosen range refers to pages of the whole printout, which must be cut at the same
    // breaks.
    dialogs.printChoices = ChosenPages(2, 3);
    form->Button8->click();

    const auto chosenPages = PdfPages(chosen);
    ASSERT_EQ(chosenPages.size(), 2u);
    EXPECT_EQ(chosenPages[0], wholePages[1]);
    EXPECT_EQ(chosenPages[1], wholePages[2]);
    std::string folder = dir.Path();
    // The fixture's path ends in a slash, but the job name names the folder without it.
    folder.pop_back(); // the trailing slash
    const std::string jobName = "Morvelan.KQ - " + folder;
    EXPECT_EQ(PdfTitle(chosen), jobName);
    // Both jobs carry the same name, and the PDF stores it as its document title.
    EXPECT_EQ(dialogs.printJobNames, (std::vector<QString>(2, Q(jobName))));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ProtocolPageTest, ChosenPagesBeyondTheLastPrintNothingAndSaySo) {
    dir.Touch(ProtocolFileName, "eins\r\nzwei\r\n");
    Loaded();
    form->Button6->click();
    dialogs.printToPdf = QString::fromStdString(dir / "none.pdf");
    // Two lines fill a single page, so pages 2 to 3 do not exist.
    dialogs.printChoices = ChosenPages(2, 3);

    form->Button8->click();

    EXPECT_FALSE(dir.Has("none.pdf"));
    // No job is started, so no job name is ever given to the dialogs.
    EXPECT_TRUE(dialogs.printJobNames.empty()) << "no job, so nothing to ask about";
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(dialogs.boxes[0].text, QString::fromUtf8("Nichts gedruckt: die gewählten Seiten gibt "
                                                       "es nicht, das Protokoll füllt 1 Seite"));
}

TEST_F(ProtocolPageTest, ARefusedPrintJobShowsTheSystemsReasonInTheErrorBox) {
    dir.Touch(ProtocolFileName, "eins\r\n");
    Loaded();
    form->Button6->click();
    dialogs.printToPdf = QString::fromStdString(dir / "refused.pdf");
    // The fixture's dialogs make the job fail with this reason, which is expected verbatim in the
    // error box.
    dialogs.printRefusal = QString::fromUtf8("Destination \"Büro\" is not accepting jobs.");

    form->Button8->click();

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].generalError);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Selvokari"));
    EXPECT_EQ(dialogs.boxes[0].text, dialogs.printRefusal);
    // A refused job leaves the page as it was: shown, with its line and its commands.
    EXPECT_FALSE(form->Panel1->isHidden());
    EXPECT_EQ(PageLines(), std::vector<std::string>{"eins"});
    EXPECT_TRUE(PageCommandsShown());
}

TEST(PrintJobNameTest, NamesTheProtocolFileAndItsFolder) {
    struct Case {
        const char* what;
        std::string path;
        std::string currentFolder;
        const char* name;
    };
    // PrintJobName joins the file name and the path's folder with " - ". A bare name takes the
    // current folder, the root keeps its slash, and each of the two invalid bytes in the last case
    // is expected as its own replacement sequence.
    const std::vector<Case> cases = {
        {"folder of the path", "/home/anna/Fotos/Morvelan.KQ", "/elsewhere",
         "Morvelan.KQ - /home/anna/Fotos"},
        {"bare name: the current folder", "Morvelan.KQ", "/home/anna", "Morvelan.KQ - /home/anna"},
        {"the root folder keeps its slash", "/Morvelan.KQ", "/x", "Morvelan.KQ - /"},
        {"umlauts stay", "/home/j\xC3\xBCrgen/Morvelan.KQ", "/", "Morvelan.KQ - /home/jürgen"},
        {"bytes that are not UTF-8", "/home/b\xFF\xFE/Morvelan.KQ", "/",
         "Morvelan.KQ - /home/b\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintJobName(c.path, c.currentFolder), QString::fromUtf8(c.name)) << c.what;
    }
}

// What the user chose in the dialog decides which of the whole printout's pages come out
// and how often; the breaks stay those of the whole printout.
TEST(ProtocolPrinterTest, OnlyTheChosenPagesAndCopiesArePrintedWithTheWholePrintoutsBreaks) {
    TempDir dir;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    const std::vector<std::string> lines = NumberedLines(150);
    // Every call gets a fresh printer writing a PDF under the given name. The choice callback sets
    // range, copies and collation before PrintProtocolLines runs.
    const auto print = [&](const std::string& name, const std::function<void(QPrinter&)>& choose) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir / name));
        choose(printer);
        return PrintProtocolLines(printer, lines, font);
    };
    // The whole printout, printed with no choice, is the reference. Every later case is compared
    // page for page against its three pages.
    const PrintedPages whole = print("whole.pdf", [](QPrinter&) {});
    const auto wholePages = PdfPages(QString::fromStdString(dir / "whole.pdf"));
    ASSERT_EQ(whole.total, 3);
    ASSERT_EQ(whole.printed, 3);
    ASSERT_EQ(wholePages.size(), 3u);
    ASSERT_EQ(Joined(wholePages), lines);

    struct Case {
        const char* what;
        int from;
        int to;
        int copies;
        bool collate;
        std::vector<int> pages; // of the whole printout, in the order printed
    };
    // A from of 0 leaves the whole range. A range past the end is cut to the pages that exist, and
    // a range starting beyond the last page prints nothing.
    const std::vector<Case> cases = {
        {"pages 2 to 3", 2, 3, 1, false, {2, 3}},
        {"page 2 only", 2, 2, 1, false, {2}},
        {"a range past the end", 3, 9, 1, false, {3}},
        {"two copies, collated", 0, 0, 2, true, {1, 2, 3, 1, 2, 3}},
        {"two copies of pages 1 to 2, not collated", 1, 2, 2, false, {1, 1, 2, 2}},
        {"a range beyond the last page", 4, 5, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string(c.what) + ".pdf";
        // Applies the case's range only when from is positive, then the copy count and collation,
        // as a user would in the dialog.
        const PrintedPages printed = print(name, [&](QPrinter& printer) {
            if (c.from > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(c.from, c.to);
            }
            printer.setCopyCount(c.copies);
            printer.setCollateCopies(c.collate);
        });
        EXPECT_EQ(printed.total, 3);
        const std::set<int> distinct(c.pages.begin(), c.pages.end());
        // printed counts distinct pages, not copies. For example, {1, 1, 2, 2} counts as 2, and an
        // empty list counts as 0.
        EXPECT_EQ(printed.printed, static_cast<int>(distinct.size()));
        if (c.pages.empty()) {
            // With no page to print, no job is started and no file is written.
            EXPECT_FALSE(dir.Has(name)) << "no job for no page";
            continue;
        }
        std::vector<std::vector<std::string>> expected;
        for (int page : c.pages) {
            // Page numbers count from 1, so page n is the whole printout's entry n - 1. Equality
            // shows that chosen pages keep the whole printout's breaks.
            expected.push_back(wholePages.at(static_cast<std::size_t>(page - 1)));
        }
        EXPECT_EQ(PdfPages(QString::fromStdString(dir / name)), expected);
    }
}

} // namespace
