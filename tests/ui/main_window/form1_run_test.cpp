// TEST and Rename driven through the window: the status label, the two questions, the
// renames in a real folder, the protocol, the end messages, and a field without a number.
#include <QApplication>
#include <QSignalBlocker>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/name_codec.h"
#include "protocol/protocol_file.h"
#include "support/failing_writes.h"
#include "support/temp_dir.h"
#include "support/ui/form_fixture.h"
#include "support/ui/paint_counter.h"
#include "support/unprivileged_files.h"

namespace {

using Names = std::vector<std::string>;

// Status colours compared against Label7's window colour: in the cases below lime goes with a
// fault-free status and red with a fault status.
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kSilver(0xC0, 0xC0, 0xC0);

// Tail of the warning question asked when the list still has faults; the expected text is a fixed
// opening, then the extension hint from Edit5, then this tail, with "\n\r" as the line break
// throughout.
const QString kFaultQuestionEnd = QStringLiteral(
    "\n\r\n\r           Bitte entscheiden Sie ?     \n\r Ich möchte gleich nochmal ein OK "
    "\n\r\n\r  Yes = UMBENENNEN        No = ABBRECHEN  ");
// The rename question is built the same way: this start, the hint, then kRenameQuestionEnd, so a
// change to the hint text changes both questions at once.
const QString kRenameQuestionStart =
    QStringLiteral(" Die DATEIEN KÖNNEN JETZT UMBENANNT WERDEN \n\r\n\r\n\r\n\r");
const QString kRenameQuestionEnd =
    QStringLiteral("\n\r\n\r          - WOLLEN SIE UMBENENNEN -        ");

// Shortcuts over the fixture's form so each test reads as user steps: load files, set a prefix,
// click TEST or Rename, then read the name list, the error list and the status colour.
class Form1RunTest : public FolderFormFixture {
  protected:
    // Loads files of the folder as Load does, making those not there yet.
    void Load(const Names& names) {
        // Only missing files are created, so a file a case made earlier with other content (such
        // as "fremd") keeps it; the content "Inhalt <name>" lets later checks prove that a file
        // was never overwritten.
        for (const std::string& name : names) {
            if (!dir.Has(name)) {
                dir.Touch(name, "Inhalt " + name);
            }
        }
        // The rows the tests expect follow this order, one old name and one new name per file.
        LoadInOrder(names);
    }

    // With CheckBox3 ticked, Edit8's text is put in front of each old name, as the expected rows
    // show: "neu_" and "a.txt" give "neu_a.txt".
    void Prefix(const char* text) {
        form->CheckBox3->setChecked(true);
        form->Edit8->setText(QString::fromUtf8(text));
    }

    // Button3 runs TEST and Button2 runs Rename; each click runs the whole run before returning,
    // with the fake dialogs answering any question on the way.
    void Test() { form->Button3->click(); }
    void Rename() { form->Button2->click(); }

    // After TEST, ListBox1 holds old and new names in alternating rows; ListBox3 holds the fault
    // lines.
    Names Rows() const { return form->ListBox1->model()->Lines(); }
    Names Errors() const { return form->ListBox3->model()->Lines(); }
    // The status colour is read from the Window role of Label7's palette, the role these tests
    // compare.
    QColor Label7Colour() const { return form->Label7->palette().color(QPalette::Window); }

    // Every run must hand the window back in this state: enabled, all three buttons shown, hand
    // cursors restored and the bar at 0; during a run the snapshot test sees the opposite.
    void ExpectWindowUsable() {
        EXPECT_TRUE(form->isEnabled());
        EXPECT_FALSE(form->Button1->isHidden());
        EXPECT_FALSE(form->Button2->isHidden());
        EXPECT_FALSE(form->Button3->isHidden());
        EXPECT_EQ(form->Button3->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(form->Button2->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(form->ProgressBar1->value(), 0);
    }
};

// Two cases: in the second, neu_b.txt already exists before TEST, so the check reports it with a
// name line and a reason line, and the status turns red.
TEST_F(Form1RunTest, TestShowsNewNamesChecksAndStatus) {
    struct Case {
        const char* label;
        Names existing;
        Names errors;
        const char* status;
        QColor colour;
    };
    const Case cases[] = {
        {"no fault", {}, {}, " Ohne Fehler  ", kLime},
        {"target exists",
         {"neu_b.txt"},
         {"neu_b.txt", "  Existiert im Verzeichnis "},
         "   Fehler   ",
         kRed},
    };
    // Each case reloads the same two files; files made for a case are removed and the round
    // counter reset at the end, so the next case starts clean.
    for (const Case& c : cases) {
        for (const std::string& name : c.existing) {
            dir.Touch(name);
        }
        Load({"a.txt", "b.txt"});
        Prefix("neu_");
        form->Edit2->setText(QStringLiteral("3"));
        // Edit11 is cleared and Label9 set to a leftover text first, so the checks below show that
        // TEST itself writes "1" into Edit11 and empties Label9.
        form->Edit11->clear();
        form->Label9->setText(QStringLiteral("alt"));

        Test();

        EXPECT_EQ(Rows(), (Names{"a.txt", "neu_a.txt", "b.txt", "neu_b.txt"})) << c.label;
        EXPECT_EQ(Errors(), c.errors) << c.label;
        EXPECT_EQ(form->Label7->text(), QString::fromUtf8(c.status)) << c.label;
        EXPECT_EQ(Label7Colour(), c.colour) << c.label;
        EXPECT_EQ(form->Edit5->text(), QStringLiteral("Dateinamenerweiterung beachten !!"));
        EXPECT_EQ(form->Edit5->toolTip(), QStringLiteral("Auf Datei.Suffix  achten ! "));
        EXPECT_EQ(form->Edit11->text(), QStringLiteral("1"));
        EXPECT_EQ(form->Label9->text(), QString());
        // TEST yields to the event loop exactly twice, once after building the new names and once
        // after the duplicate scan, as the paint test below also counts.
        EXPECT_EQ(pacer.eventRounds, 2);
        // TEST asks nothing and renames nothing, even when it finds a fault.
        EXPECT_TRUE(dialogs.boxes.empty());
        EXPECT_TRUE(dir.Has("a.txt") && dir.Has("b.txt"));
        ExpectWindowUsable();
        // Removing the taken target keeps it from turning the next case into a fault case.
        for (const std::string& name : c.existing) {
            std::remove((dir / name).c_str());
        }
        pacer.eventRounds = 0;
    }
}

// Keyboard only: the button that ran TEST or Rename has the focus again once the window
// is back, so Tab goes on from there.
TEST_F(Form1RunTest, TheRunButtonKeepsTheFocusAfterTestAndRename) {
    // The window must be shown and active; otherwise focusWidget says nothing about where keyboard
    // focus went.
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Load({"a.txt", "b.txt"});
    Prefix("neu_");
    // TEST comes first because it leaves the files as they are; Rename then really renames, which
    // the check after the loop confirms.
    for (QPushButton* button : {form->Button3, form->Button2}) {
        SCOPED_TRACE(button->objectName().toStdString());
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        // The run disables the window, which moves focus away; getting the same button back proves
        // the focus is restored once the window is usable again.
        EXPECT_EQ(QApplication::focusWidget(), button);
    }
    EXPECT_TRUE(dir.Has("neu_a.txt"));
}

// A shown window: TEST paints the name list in the event round that brings the new names,
// not once more in the duplicate scan's round, and the bar's return to 0 at the end waits
// for the event loop like its other positions instead of painting at once.
TEST_F(Form1RunTest, TestPaintsWhatChangedOnceInItsEventRounds) {
    form->show();
    Load({"a.txt", "b.txt", "c.txt"});
    Prefix("neu_");
    // Pending paints from showing the window are flushed first, so the counters see only what TEST
    // causes.
    QApplication::processEvents();
    PaintCounter names;
    PaintCounter bar;
    // The name list paints through its viewport, so that is where its counter is installed; the
    // bar has its own counter.
    form->ListBox1->viewport()->installEventFilter(&names);
    form->ProgressBar1->installEventFilter(&bar);
    std::vector<int> namesPaintedByRound;
    int barPaintsInTheRounds = 0;
    // At each event round the pacer hands control here; processing events lets queued paints
    // happen inside that round, and the running totals are recorded. {1, 1} means one list paint
    // in the first round and none added in the second.
    pacer.onEvents = [&] {
        QApplication::processEvents();
        namesPaintedByRound.push_back(names.paints);
        barPaintsInTheRounds = bar.paints;
    };

    Test();
    // The bar count is taken as soon as TEST returns, before any further event processing, so it
    // shows whether the final reset to 0 painted synchronously.
    const int barPaintsInTheRun = bar.paints;
    EXPECT_EQ(namesPaintedByRound, (std::vector<int>{1, 1}));
    EXPECT_EQ(names.paints, 1);
    EXPECT_GE(barPaintsInTheRounds, 1);
    EXPECT_EQ(barPaintsInTheRun, barPaintsInTheRounds); // nothing painted after the last round

    // Only now does the bar's reset to 0 get painted, and the list repaints once more because it
    // is enabled again, giving a list total of 2.
    QApplication::processEvents();
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    EXPECT_GT(bar.paints, barPaintsInTheRun); // the empty bar, painted by the event loop
    EXPECT_EQ(names.paints, 2);               // the list enabled again
    ExpectWindowUsable();
}

// With no rows, Rename stops before any question or event round and only sets a lime status.
TEST_F(Form1RunTest, EmptyNameListAsksWhatToDo) {
    form->Label7->setText(QStringLiteral("x"));
    Rename();
    EXPECT_EQ(form->Label7->text(), QStringLiteral(" Was soll ich ? "));
    EXPECT_EQ(Label7Colour(), kLime);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(pacer.eventRounds, 0);
    ExpectWindowUsable();
}

// In the fault cases neu_b.txt is already taken, so the warning question comes first. No there
// stops with " FEHLER "; Yes leads on to the information question, where No cancels. Without
// faults the information question is the only one.
TEST_F(Form1RunTest, NoAtEitherQuestionRenamesNothing) {
    struct Case {
        const char* label;
        bool faulty;
        std::deque<Answer> answers;
        std::vector<BoxKind> boxes;
        const char* status;
        QColor colour;
    };
    const Case cases[] = {
        {"faults, No at the first", true, {Answer::No}, {BoxKind::Warning}, " FEHLER ", kRed},
        {"faults, No at the second",
         true,
         {Answer::Yes, Answer::No},
         {BoxKind::Warning, BoxKind::Information},
         " ReName abgebrochen ",
         kRed},
        {"no faults, No at the only question",
         false,
         {Answer::No},
         {BoxKind::Information},
         " ReName abgebrochen ",
         kLime},
    };
    for (const Case& c : cases) {
        // Each case starts with no recorded boxes; the queued answers serve the questions in the
        // listed order.
        dialogs.boxes.clear();
        dialogs.answers = c.answers;
        if (c.faulty) {
            dir.Touch("neu_b.txt", "fremd");
        }
        Load({"a.txt", "b.txt"});
        Prefix("neu_");
        form->Edit2->setText(QStringLiteral("3"));

        Rename();

        ASSERT_EQ(dialogs.boxes.size(), c.boxes.size()) << c.label;
        for (std::size_t k = 0; k < c.boxes.size(); ++k) {
            EXPECT_EQ(dialogs.boxes[k].kind, c.boxes[k]) << c.label;
            EXPECT_EQ(dialogs.boxes[k].buttons, BoxButtons::YesNo) << c.label;
        }
        // Both questions embed the same hint text that TEST writes into Edit5.
        const QString hint = QStringLiteral("Dateinamenerweiterung beachten !!");
        if (c.faulty) {
            EXPECT_EQ(dialogs.boxes[0].text,
                      QStringLiteral(" Die  Datenliste  enthält  noch  Fehler\n\r\n\r") + hint +
                          kFaultQuestionEnd);
        }
        // In the second and third cases the last box is the rename question; in the first case the
        // run never gets that far.
        if (c.boxes.back() == BoxKind::Information) {
            EXPECT_EQ(dialogs.boxes.back().text, kRenameQuestionStart + hint + kRenameQuestionEnd);
        }
        EXPECT_EQ(form->Label7->text(), QString::fromUtf8(c.status)) << c.label;
        EXPECT_EQ(Label7Colour(), c.colour) << c.label;
        // Nothing was renamed; neu_b.txt is present only because the fault cases created it.
        EXPECT_EQ(dir.Names(), c.faulty ? (std::set<std::string>{"a.txt", "b.txt", "neu_b.txt"})
                                        : (std::set<std::string>{"a.txt", "b.txt"}))
            << c.label;
        EXPECT_EQ(Rows(), (Names{"a.txt", "neu_a.txt", "b.txt", "neu_b.txt"})) << c.label;
        ExpectWindowUsable();
        // Cleanup before the next case; in the fault-free case there is nothing to remove, and
        // std::remove simply fails.
        std::remove((dir / "neu_b.txt").c_str());
    }
}

// The protocol is on by default, since the test without a protocol has to untick it. The third
// name holds a non-ASCII byte and must pass through the rename and the protocol byte for byte.
TEST_F(Form1RunTest, RenameWithProtocolRecordsEveryPairAndEmptiesTheList) {
    dir.Touch("neu_b.txt", "fremd");
    Load({"a.txt", "b.txt", "c\xE9.txt"});
    Prefix("neu_");

    Rename();

    // Faults found: both questions, then the renames; b's target stays someone else's.
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.boxes[2].kind, BoxKind::Plain);
    EXPECT_EQ(dialogs.boxes[2].buttons, BoxButtons::Ok);
    EXPECT_EQ(dialogs.boxes[2].text,
              QStringLiteral("  DATEINAMEN  UMBENANNT \n\r\n\r Protokoll = Morvelan.kq "));
    // a and c got their new names; b kept its own because neu_b.txt was taken. The protocol file
    // on disk is named "Morvelan.KQ", while the box says ".kq".
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"neu_a.txt", "b.txt", "neu_b.txt",
                                                  "neu_c\xE9.txt", "Morvelan.KQ"}));
    // The existing target keeps its content: the failed rename never replaced it.
    EXPECT_EQ(dir.Read("neu_b.txt"), "fremd");
    EXPECT_EQ(form->Label7->text(), QStringLiteral(" Fehler beim Umbenennen"));
    EXPECT_EQ(Label7Colour(), kRed);
    // TEST's two lines for the taken target come first, then the rename's failure line in the form
    // "old  new   (reason)".
    EXPECT_EQ(Errors(), (Names{"neu_b.txt", "  Existiert im Verzeichnis ",
                               "b.txt  neu_b.txt   (Datei existiert bereits)"}));
    // When the protocol has been written, the list is emptied after the run.
    EXPECT_EQ(form->ListBox1->Count(), 0);
    EXPECT_EQ(pacer.pauses, 3);

    const Names lines = ReadProtocolLines(dir / "Morvelan.KQ");
    // Two heading lines, then an old/new pair for each of the three files, the failed b pair
    // included: 2 + 2*3 = 8 lines.
    EXPECT_EQ(lines.size(), 2u + 2u * 3u);
    EXPECT_EQ(lines[0], ProtocolHeading(clock));
    // Only the pairs are compared exactly; the second heading line is not checked here.
    EXPECT_EQ(Names(lines.begin() + 2, lines.end()),
              (Names{"a.txt", "neu_a.txt", "b.txt", "neu_b.txt", "c\xE9.txt", "neu_c\xE9.txt"}));
    ExpectWindowUsable();
}

// Names with ':' and '\\' that no option touches keep them; a NUL pasted into a field makes
// a name no file can bear: reported, renamed never, and left out of the protocol.
TEST_F(Form1RunTest, NamesNobodyAskedToChangeStayAndANulNameIsLeftAlone) {
    // Per the expected errors, only Urlaub.txt gets the new name containing the NUL; the other two
    // names are left as they are, so their protocol pairs repeat the old name.
    Load({"Treffen 10:30.txt", "a\\b.txt", "Urlaub.txt"});
    form->CheckBox3->setChecked(true);
    form->Edit8->setText(QStringLiteral("2024") + QChar(0) + QStringLiteral("Z_"));
    form->CheckBox5->setChecked(true);
    form->Edit9->setText(QStringLiteral("Urlaub"));

    Rename();

    // The NUL name is reported by the check and then left out of the renaming altogether.
    EXPECT_EQ(Errors(), (Names{"Urlaub.txt", "  Nullzeichen im Namen "}));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"Treffen 10:30.txt", "a\\b.txt", "Urlaub.txt",
                                                  "Morvelan.KQ"}));
    const Names lines = ReadProtocolLines(dir / "Morvelan.KQ");
    // The unchanged names still appear as pairs in the protocol, but the excluded Urlaub.txt has
    // no line at all.
    EXPECT_EQ(Names(lines.begin() + 2, lines.end()),
              (Names{"Treffen 10:30.txt", "Treffen 10:30.txt", "a\\b.txt", "a\\b.txt"}));
    ExpectWindowUsable();
}

// What the window shows at each moment the user can see it: when it repaints during the
// run, and behind each message box.
TEST_F(Form1RunTest, RenameShowsEachStageAsItHappens) {
    // Each snapshot compresses the visible window into one string: status text and colour, both
    // button cursors, bar value, rows, error lines and hint. It also asserts that the window is
    // disabled and its buttons hidden, even while a message box is open.
    std::vector<std::string> moments;
    auto snapshot = [this, &moments](const std::string& when) {
        const auto cursor = [](QWidget* w) {
            return w->cursor().shape() == Qt::WaitCursor ? std::string("wait") : "hand";
        };
        const QColor colour = Label7Colour();
        std::string m = when + " |" + form->Label7->text().toStdString() + "| " +
                        (colour == kRed    ? "red"
                         : colour == kLime ? "lime"
                                           : "silver") +
                        " test " + cursor(form->Button3) + " rename " + cursor(form->Button2) +
                        " bar " + std::to_string(form->ProgressBar1->value()) + " rows";
        for (const std::string& row : Rows()) {
            m += " " + row;
        }
        m += " errors";
        for (const std::string& line : Errors()) {
            m += " " + line;
        }
        m += " hint |" + form->Edit5->text().toStdString() + "|";
        EXPECT_FALSE(form->isEnabled()) << when;
        EXPECT_TRUE(form->Button1->isHidden() && form->Button2->isHidden() &&
                    form->Button3->isHidden())
            << when;
        moments.push_back(m);
    };
    // Snapshots are taken at each event round of the pacer and whenever a box appears, before its
    // answer is given.
    pacer.onEvents = [&snapshot] { snapshot("events"); };
    dialogs.onBox = [&snapshot](const FakeDialogs::Box& box) {
        snapshot(box.kind == BoxKind::Warning       ? "warning"
                 : box.kind == BoxKind::Information ? "information"
                                                    : "plain");
    };
    // The expected rows show what these settings do: a1.txt and a2.txt both become "atxt" and
    // b1.txt becomes "btxt". The two names colliding on "atxt" are reported as a duplicate, and at
    // the rename a2.txt fails because "atxt" already exists.
    Load({"a1.txt", "a2.txt", "b1.txt"});
    form->Edit2->setText(QStringLiteral("3"));
    form->Edit3->setText(QStringLiteral("2"));

    Rename();

    const std::string rows = " rows a1.txt atxt a2.txt atxt b1.txt btxt";
    const std::string duplicate = " errors atxt >>  3  <-->  1   Mehrfach nach umbenennen ";
    const std::string hint = " hint |Dateinamenerweiterung beachten !!|";
    // The expected sequence: the new names arrive at bar 2 with both cursors waiting; the
    // duplicate scan reaches bar 5 and TEST's cursor is back; both questions show the red " FEHLER
    // " at bar 0; the renames advance the bar to 1 and 2, adding a2's failure line; the final
    // plain box shows bar 0.
    EXPECT_EQ(
        moments,
        (std::vector<std::string>{
            "events || silver test wait rename wait bar 2" + rows + " errors" + hint,
            "events || silver test hand rename wait bar 5" + rows + duplicate + hint,
            "warning | FEHLER | red test hand rename hand bar 0" + rows + duplicate + hint,
            "information | FEHLER | red test hand rename hand bar 0" + rows + duplicate + hint,
            "events | Ohne Fehler | red test hand rename hand bar 0" + rows + duplicate + hint,
            "events | Fehler beim Umbenennen| red test hand rename hand bar 1" + rows + duplicate +
                " a2.txt  atxt   (Datei existiert bereits)" + hint,
            "events | Fehler beim Umbenennen| red test hand rename hand bar 2" + rows + duplicate +
                " a2.txt  atxt   (Datei existiert bereits)" + hint,
            "plain | Fehler beim Umbenennen| red test hand rename hand bar 0" + rows + duplicate +
                " a2.txt  atxt   (Datei existiert bereits)" + hint,
        }));
    // a2.txt stayed because its target was already taken by the renamed a1.txt; the protocol was
    // still written and the list emptied.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"atxt", "a2.txt", "btxt", "Morvelan.KQ"}));
    EXPECT_EQ(form->ListBox1->Count(), 0);
    ExpectWindowUsable();
}

TEST_F(Form1RunTest, RenameWithoutProtocolKeepsTheList) {
    Load({"a.txt"});
    Prefix("neu_");
    // With the protocol off, the boxes are the question and then an information box with only OK.
    // The file is renamed, but the list keeps its rows and the status is lime.
    form->RenameProtokoll1->setChecked(false);

    Rename();

    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].kind, BoxKind::Information);
    EXPECT_EQ(dialogs.boxes[1].buttons, BoxButtons::Ok);
    EXPECT_EQ(dialogs.boxes[1].text,
              QStringLiteral(" Selvokari   \r\n\r\nAchten Sie auf das Fehlerfenster\r\n\r\n"
                             "Rename ohne Re-Protokoll ausgeführt "));
    EXPECT_EQ(dir.Names(), std::set<std::string>{"neu_a.txt"});
    EXPECT_EQ(Rows(), (Names{"a.txt", "neu_a.txt"}));
    EXPECT_EQ(form->Label7->text(), QStringLiteral(" Ohne Fehler "));
    EXPECT_EQ(Label7Colour(), kLime);
    ExpectWindowUsable();
}

// A run that gave not one file another name says so instead of reporting success: every
// file excluded, every rename failed, or no name changed; with and without the protocol.
TEST_F(Form1RunTest, ARunThatRenamedNothingSaysSo) {
    const QString withProtocol =
        QStringLiteral("  KEINE DATEI UMBENANNT \n\r\n\r Achten Sie auf das Fehlerfenster \n\r\n\r "
                       "Protokoll = Morvelan.kq ");
    const QString withoutProtocol =
        QStringLiteral(" Selvokari   \r\n\r\nAchten Sie auf das Fehlerfenster\r\n\r\n"
                       "Es wurde keine Datei umbenannt ");
    struct Case {
        const char* label;
        QString prefix; // null: no option changes a name
        Names taken;    // files that hold the new names already
        bool protocol;
        Names errors;
    };
    // Four ways to rename nothing: targets already taken (with and without the protocol), every
    // file excluded by a NUL in the prefix, and no option set at all. The final box is a warning
    // in every case.
    const Case cases[] = {
        {"every rename fails",
         QStringLiteral("neu_"),
         {"neu_a.txt", "neu_b.txt"},
         true,
         {"neu_a.txt", "  Existiert im Verzeichnis ", "neu_b.txt", "  Existiert im Verzeichnis ",
          "a.txt  neu_a.txt   (Datei existiert bereits)",
          "b.txt  neu_b.txt   (Datei existiert bereits)"}},
        {"every rename fails, no protocol",
         QStringLiteral("neu_"),
         {"neu_a.txt", "neu_b.txt"},
         false,
         {"neu_a.txt", "  Existiert im Verzeichnis ", "neu_b.txt", "  Existiert im Verzeichnis ",
          "a.txt  neu_a.txt   (Datei existiert bereits)",
          "b.txt  neu_b.txt   (Datei existiert bereits)"}},
        {"every file excluded",
         QStringLiteral("neu") + QChar(0),
         {},
         true,
         {"a.txt", "  Nullzeichen im Namen ", "b.txt", "  Nullzeichen im Namen "}},
        {"no name changes", QString(), {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh form and a removed protocol file for each case, so the protocol check below sees
        // only this run's protocol.
        form = MakeForm();
        dialogs.boxes.clear();
        std::remove((dir / "Morvelan.KQ").c_str());
        for (const std::string& name : c.taken) {
            dir.Touch(name, "fremd");
        }
        Load({"a.txt", "b.txt"});
        if (!c.prefix.isNull()) {
            form->CheckBox3->setChecked(true);
            form->Edit8->setText(c.prefix);
        }
        form->RenameProtokoll1->setChecked(c.protocol);

        Rename();

        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_EQ(dialogs.boxes.back().kind, BoxKind::Warning);
        EXPECT_EQ(dialogs.boxes.back().buttons, BoxButtons::Ok);
        EXPECT_EQ(dialogs.boxes.back().text, c.protocol ? withProtocol : withoutProtocol);
        EXPECT_EQ(Errors(), c.errors);
        // The "Inhalt" contents prove that no file was overwritten or renamed over.
        EXPECT_EQ(dir.Read("a.txt"), "Inhalt a.txt");
        EXPECT_EQ(dir.Read("b.txt"), "Inhalt b.txt");
        // The protocol file is still written when nothing was renamed, as long as the protocol is
        // on.
        EXPECT_EQ(dir.Has("Morvelan.KQ"), c.protocol);
        ExpectWindowUsable();
        for (const std::string& name : c.taken) {
            std::remove((dir / name).c_str());
        }
    }
}

// A new name longer than the folder's file system takes: TEST lists it with the limit in
// bytes, and the failed rename's line names the system's reason.
TEST_F(Form1RunTest, ANameTooLongForTheFileSystemIsListedAndItsRenameSaysWhy) {
    // pathconf gives the longest name, in bytes, for the folder's file system. The test skips when
    // it reports none or an unusually large value, which keeps the built name modest.
    const long limit = ::pathconf(dir.Path().c_str(), _PC_NAME_MAX);
    if (limit <= 0 || limit > 1000) {
        GTEST_SKIP() << "the temporary folder's file system names no usable name limit";
    }
    // The old name is three bytes under the limit, so it can exist; the four-byte prefix makes the
    // new name one byte too long. With a limit of 255: 252 bytes old, 256 bytes new.
    const std::string longName(static_cast<std::size_t>(limit) - 3, 'n');
    Load({"a.txt", longName});
    Prefix("neu_");
    const std::string tooLong = "neu_" + longName;
    const std::string limitLine = "  Name zu lang (max. " + std::to_string(limit) + " Byte) ";

    Test();

    EXPECT_EQ(Errors(), (Names{longName, limitLine}));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("   Fehler   "));

    // Rename runs despite TEST's fault: a.txt is renamed, the long file fails with the system's
    // reason, and the final box still reports renames.
    Rename();

    EXPECT_EQ(Errors(),
              (Names{longName, limitLine, longName + "  " + tooLong + "   (Dateiname zu lang)"}));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"neu_a.txt", longName, "Morvelan.KQ"}));
    EXPECT_EQ(dialogs.boxes.back().text,
              QStringLiteral("  DATEINAMEN  UMBENANNT \n\r\n\r Protokoll = Morvelan.kq "));
}

// The protocol is the way back: when it cannot be written, no file is renamed, nothing
// outside the folder changes, the list keeps its rows (so the user may switch the protocol
// off and rename anyway) and the box says what happened.
TEST_F(Form1RunTest, NoProtocolNoRename) {
    // Each case makes the protocol unwritable in its own way. Cases without their own reason
    // expect the message for a protocol that is not a regular file.
    struct Case {
        const char* label;
        std::function<void(const TempDir& outside)> make; // sets up "Morvelan.KQ"
        const char* reason;                               // the box's first line
        bool unprivileged = false;                        // seen as an ordinary user
        bool fullDisk = false;                            // writes fail as on a full disk
    };
    const std::string notAFile = " ist keine gewöhnliche Datei (sondern eine Verknüpfung, ein "
                                 "Ordner, eine Pipe oder ein Gerät) und wird weder gelesen "
                                 "noch beschrieben";
    const Case cases[] = {
        {"read-only protocol",
         [this](const TempDir&) {
             dir.Touch("Morvelan.KQ", "alt\r\n");
             ::chmod((dir / "Morvelan.KQ").c_str(), 0444);
             ::chmod(dir.Path().c_str(), 0777);
         },
         "Dateizugriff verweigert", true},
        {"full disk", [](const TempDir&) {}, "Zu wenig Speicherplatz", false, true},
        {"fifo", [this](const TempDir&) { ::mkfifo((dir / "Morvelan.KQ").c_str(), 0644); },
         nullptr},
        {"folder", [this](const TempDir&) { dir.MakeFolder("Morvelan.KQ"); }, nullptr},
        {"dangling link",
         [this](const TempDir& outside) {
             ::symlink((outside / "new").c_str(), (dir / "Morvelan.KQ").c_str());
         },
         nullptr},
        {"link to a file outside",
         [this](const TempDir& outside) {
             ::symlink((outside / "target").c_str(), (dir / "Morvelan.KQ").c_str());
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new outside folder holds a file that the link cases point at; the checks below show
        // that neither link is followed for writing.
        TempDir outside;
        outside.Touch("target", "fremd\r\n");
        // Whatever a previous case left under the protocol's name is cleared, whether it is a
        // file, a fifo, a link or a folder.
        std::remove((dir / "Morvelan.KQ").c_str());
        ::rmdir((dir / "Morvelan.KQ").c_str());
        c.make(outside);
        // A file-system seam whose writes fail, given to a rebuilt form only in the full-disk
        // case.
        FailingWrites fullDisk(0);
        if (c.fullDisk) {
            form = std::make_unique<TForm1>(
                TForm1Services{dialogs, pacer, clock, fullDisk, openDialog});
        }
        dialogs.boxes.clear();
        Load({"a.txt"});
        Prefix("neu_");
        const auto before = dir.Names();

        {
            // Root ignores file mode bits, so the read-only case runs as an ordinary user only
            // while Rename runs; afterwards the test is back with its own rights for cleanup.
            std::optional<UnprivilegedFiles> user;
            if (c.unprivileged && ::geteuid() == 0) {
                user.emplace();
                ASSERT_TRUE(user->Active());
            }
            Rename();
        }

        const std::string path = dir / "Morvelan.KQ";
        const std::string reason =
            c.reason != nullptr ? c.reason : "Das Protokoll " + path + notAFile;
        // Two boxes: the rename question, then the error that names the reason and states that
        // nothing was renamed.
        ASSERT_EQ(dialogs.boxes.size(), 2u);
        EXPECT_EQ(dialogs.boxes[1].kind, BoxKind::Error);
        EXPECT_EQ(dialogs.boxes[1].text,
                  QString::fromStdString(reason + "\n\r\n\r Das Protokoll " + path +
                                         " konnte nicht geschrieben werden. \n\r\n\r Es wurde "
                                         "keine Datei umbenannt. "));
        // The folder is exactly as before: no rename, and no new or replaced entry.
        EXPECT_EQ(dir.Names(), before);
        EXPECT_EQ(dir.Read("a.txt"), "Inhalt a.txt");
        EXPECT_EQ(outside.Names(), std::set<std::string>{"target"});
        EXPECT_EQ(outside.Read("target"), "fremd\r\n");
        EXPECT_EQ(Rows(), (Names{"a.txt", "neu_a.txt"}));
        EXPECT_EQ(form->Label7->text(), QStringLiteral(" ReName abgebrochen "));
        ExpectWindowUsable();
        // A fresh form for the next case, so a form using the failing seam does not carry over.
        form = MakeForm();
    }
}

// A tiny file system that is really full, where this test may mount one.
TEST_F(Form1RunTest, AFullFileSystemRenamesNothing) {
    // A 64k tmpfs mounted over the test folder needs privileges; without them the test skips.
    if (::mount("morvelan-test", dir.Path().c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                     << "); NoProtocolNoRename covers a full disk through the file-system seam";
    }
    // The unmount runs on every exit, including an early return from a failed assertion;
    // MNT_DETACH unmounts even while something is still open there.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{dir.Path()};
    // Loaded after mounting, so the files live on the small file system.
    Load({"a.txt", "b.txt"});
    Prefix("neu_");
    {
        const int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const std::string chunk(4096, 'x');
        // Whole blocks are written until the disk refuses, then single bytes fill the last partial
        // block, so even a one-byte protocol write fails.
        while (::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        while (::write(fd, chunk.data(), 1) > 0) {
        }
        ::close(fd);
    }

    Rename();

    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(dialogs.boxes[1].text.startsWith(QStringLiteral("Zu wenig Speicherplatz\n\r")))
        << dialogs.boxes[1].text.toStdString();
    // Only the filler and the original files remain: no protocol, no renames, and the list keeps
    // its rows.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"a.txt", "b.txt", "filler"}));
    EXPECT_EQ(Rows(), (Names{"a.txt", "neu_a.txt", "b.txt", "neu_b.txt"}));
    ExpectWindowUsable();
}

// The whole block is on disk when the first file changes its name, so a run cut short can
// be undone; the folder is synced once after the last rename.
TEST_F(Form1RunTest, TheProtocolIsWrittenBeforeTheFirstRename) {
    // A seam that watches the first rename: at that moment it reads the protocol back from disk in
    // the same folder and counts the folder syncs made so far.
    class Watching : public FailingWrites {
      public:
        int RenameWithNoReplaceFlag(const FolderHandle& folder, const std::string& from,
                                    const std::string& to) override {
            if (renames == 0) {
                protocolAtFirstRename =
                    ReadProtocolLines(FolderOf(folder.Join(from)) + "Morvelan.KQ");
                syncsAtFirstRename = syncedFolders.size();
            }
            return FailingWrites::RenameWithNoReplaceFlag(folder, from, to);
        }
        // Keeps the trailing slash, so appending the file name gives a full path: "/t/x/a.txt"
        // gives "/t/x/".
        static std::string FolderOf(const std::string& path) {
            return path.substr(0, path.rfind('/') + 1);
        }
        Names protocolAtFirstRename;
        std::size_t syncsAtFirstRename = 0;
    } watching;
    // The form uses this watcher as its file system for this test.
    form = std::make_unique<TForm1>(TForm1Services{dialogs, pacer, clock, watching, openDialog});
    Load({"a.txt", "b.txt"});
    Prefix("neu_");

    Rename();

    // Heading, second line and both pairs are already readable from disk before any file moves;
    // the second line is taken from the final file because its content is not fixed here.
    EXPECT_EQ(watching.protocolAtFirstRename,
              (Names{ProtocolHeading(clock), ReadProtocolLines(dir / "Morvelan.KQ")[1], "a.txt",
                     "neu_a.txt", "b.txt", "neu_b.txt"}));
    EXPECT_EQ(watching.syncsAtFirstRename, 1u); // the new protocol's folder entry
    // Two syncs of the test folder: one before the first rename, and one after the last.
    EXPECT_EQ(watching.syncedFolders, (Names{dir.Path(), dir.Path()}));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"neu_a.txt", "neu_b.txt", "Morvelan.KQ"}));
    EXPECT_EQ(dialogs.boxes.back().text,
              QStringLiteral("  DATEINAMEN  UMBENANNT \n\r\n\r Protokoll = Morvelan.kq "));
}

// Text that is not a valid integer: letters, a lone minus sign, and a number too large for the
// field. Each makes the run end with one general error box and no rename.
TEST_F(Form1RunTest, FieldWithoutANumberEndsTheRunWithTheWindowUsable) {
    struct Case {
        QLineEdit* TForm1::*field;
        const char* text;
    };
    const Case cases[] = {
        {&TForm1::Edit2, "4x"},
        {&TForm1::Edit3, "-"},
        {&TForm1::Edit11, "99999999999"},
    };
    // A fresh form each time, so a previous case's bad field or emptied list does not carry over.
    for (const Case& c : cases) {
        form = MakeForm();
        dialogs.boxes.clear();
        Load({"a.txt"});
        Prefix("neu_");
        {
            // Pasted text, past the fields' own digit filters.
            const QSignalBlocker blocker(form.get()->*c.field);
            (form.get()->*c.field)->setText(QString::fromUtf8(c.text));
        }

        Rename();

        // The error comes before any question, so it is the only box.
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.text;
        EXPECT_TRUE(dialogs.boxes[0].generalError);
        EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("'") + QString::fromUtf8(c.text) +
                                             QStringLiteral("' ist kein gültiger Integerwert"));
        EXPECT_EQ(dir.Names(), std::set<std::string>{"a.txt"});
        ExpectWindowUsable();
    }
}

} // namespace
