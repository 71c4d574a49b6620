// The main window as the user first sees it: captions, hints, states, the menu, the tab
// order, which handler each event of a control reaches, and the handler guard.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <cerrno>
#include <stdexcept>

#include "platform/failure.h"
#include "support/temp_dir.h"
#include "support/ui/eventually.h"
#include "support/ui/form_fixture.h"
#include "support/ui/url_catcher.h"
#include "ui/main_window/handler_guard.h"

namespace {

// Fixture for the main-window tests. SetUp installs a probe that records, in arrival order, each
// handler name the form reports, so a test can tell which handler an event reached first.
class MainWindowTest : public FormFixture {
  protected:
    // The probe is set before each test. A test that assigns its own form->handlerProbe takes over
    // the recording, and handlers then stays empty for that test.
    void SetUp() override {
        form->handlerProbe = [this](std::string_view name) { handlers.emplace_back(name); };
    }

    // Looks up a child of the form by object name and type T. A wrong type yields null just as a
    // missing name does. EXPECT_NE only records the failure and goes on, so callers follow with
    // ASSERT_NE before using the pointer.
    template <class T = QWidget> T* Control(const char* name) {
        T* control = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Cleared before each case, so front() is the first handler the case's action reached, and
    // later ones are ignored.
    std::vector<std::string> handlers;
};

// The test's literals with umlauts are UTF-8 in source, so they are turned into QString through
// fromUtf8 before comparing.
QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Picks the visible text by widget kind, trying button, label, line edit and combo box in that
// order. Any other kind, such as a list or progress bar, gives an empty string, which is why those
// table rows use a nullptr caption rather than "".
QString CaptionOf(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return edit->text();
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        return combo->currentText();
    }
    return {};
}

// Any means the check state is not compared. The test casts to QCheckBox only for No or Yes, and
// every row with those values names a CheckBox.
enum Tri { No, Yes, Any };

// One control's expected start state: object name, caption, hint (tooltip), whether it is enabled,
// and for check boxes whether it is checked.
struct ControlCase {
    const char* name;
    const char* caption; // nullptr: the control has no caption to compare
    const char* hint;    // nullptr: no hint
    bool enabled;
    Tri checked;
};

// The design state, with the hints the window sets at start.
const ControlCase kControls[] = {
    {"Button4", "Schrift", nullptr, true, Any},
    {"Button10", "Farbe", nullptr, true, Any},
    {"Button6", "Re-Protokoll", "Protokolldatei anschauen", true, Any},
    {"Label2", "Dateinamen ", "Anzahl der Dateinamen", true, Any},
    {"Label5", "0", nullptr, true, Any},
    {"Label1", "Dateifeld", "Feldnummer", true, Any},
    {"Label3", "0", nullptr, true, Any},
    {"ListBox1", nullptr,
     "Sie können die Dateinamen auch mit \r\nder Maus \"Drag & Drop\" auf dieses   \r\n"
     "Fenster schieben ... ",
     true, Any},
    {"Label11", "   ALT", nullptr, true, Any},
    {"Label10", "", "Klick hier den Name ins MUSTER-FELD ", true, Any},
    {"Label12", "  NEU", nullptr, true, Any},
    {"Label9", "", nullptr, true, Any},
    {"ProgressBar1", nullptr, nullptr, true, Any},
    {"Label14", "Selvokari ", nullptr, true, Any},
    {"Edit7", "TESTMUSTER", "Kurztestanzeige", true, Any},
    {"CheckBox9", ">>", "Namen aus dem Fenster übertragen ", true, No},
    {"Edit1", "MUSTER-Feld.de",
     "Hier mit der Maus\r\nEinfügepunkt setzen\r\n oder Zeichen zu löschen markieren.", true, Any},
    {"Edit3", "0", "Das geht auch im Musterfeld", true, Any},
    {"CheckBox7", "löschen", "Anzahl löschen ab Cursor n. rechts", true, Yes},
    {"Edit2", "0", "Geht besser mit der Maus im Musterfeld", true, Any},
    {"Label4", "Überspring rechts <", "Von rechts n. links ", true, Any},
    {"CheckBox11", "", nullptr, true, No},
    {"Edit4", "", "Diese Feld wird  Kpl. nach überpringen eingefügt", false, Any},
    {"CheckBox2", "Zeichen ab Cursor", "Zeichen einfügen", true, No},
    {"Edit8", "", nullptr, false, Any},
    {"CheckBox3", "Vor  Dateiname schreiben", "schreiben", true, No},
    {"Edit6", "", "Schlüssel-Zeichen", false, Any},
    {"CheckBox1", "'Nur wenn Schlüsselwort", "rechts v. Cursor  oder Markierungsanfang", true, No},
    {"CheckBox4", " A  =  a  ", nullptr, true, No},
    {"Edit9", "", "Suchwort", false, Any},
    {"CheckBox5", "'Nur wenn Suchwort'", "in Dateinamen", true, No},
    {"CheckBox6", " A  =  a  ", nullptr, true, No},
    {"Edit10", "", "Ersatzzeichen für Suchwort", false, Any},
    {"CheckBox8", "Suchwort ersetzen",
     "Wenn Sie das Suchwort \r\nlöschen wollen,einfach\r\nkein Ersatzwort eingeben", true, No},
    {"ComBoBox1", "00",
     "Füllzeichen z.B. ,  AB   =   AB1, AB2.....  B10 , B11.,  100 , 101   bis 999", false, Any},
    {"Edit11", "1", "Startnummer", true, Any},
    {"CheckBox10", "Nummerieren", "Dateinamen nummerieren ab Cursormarke", true, No},
    {"Label7", "", nullptr, true, Any},
    {"Button1", "Load", "Dateinamen einlesen", true, Any},
    {"Button3", "TEST", "  Versuch ", true, Any},
    {"Button2", "Rename", "Dateinamen ändern", true, Any},
    {"ListBox3", nullptr, "\" Fenster für Fehleranzeige \"", true, Any},
    {"Edit5", "Hinweisfeld", "Hinweis auf veränderung \r\ndes DATEITYP_SUFFIX ", true, Any},
    {"Label13", "Morvelan", nullptr, true, Any},
    {"Label6", "", nullptr, true, Any},
    {"Button7", "PROTOKOLL LÖSCHEN", "Achtung !! Sie löschen die Datei", true, Any},
    {"Button9", "ZURÜCK-BENENNEN", "Namen zurück benennen", true, Any},
    {"Button8", "  DRUCKEN", "Protokoll kpl drucken  ", true, Any},
    {"Button5", "ZURÜCK", "ZURÜCK ZUM HAUPTFENSTER", true, Any},
    {"ListBox2", nullptr, nullptr, true, Any},
};

// Walks the table. Each named control must exist, match its caption if one is given, and match its
// hint (the table's text with its \r\n breaks, passed through DisplayLineBreaks). It must also
// match the enabled flag and check state and not be hidden.
TEST_F(MainWindowTest, ControlsStartWithTheirCaptionsHintsAndStates) {
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        QWidget* control = Control(c.name);
        // Stops this case at once on a missing control, since Control only records an expectation.
        ASSERT_NE(control, nullptr);
        if (c.caption != nullptr) {
            EXPECT_EQ(CaptionOf(control), Utf8(c.caption));
        }
        EXPECT_EQ(control->toolTip(), c.hint ? DisplayLineBreaks(Utf8(c.hint)) : QString());
        EXPECT_EQ(control->isEnabled(), c.enabled);
        if (c.checked != Any) {
            EXPECT_EQ(qobject_cast<QCheckBox*>(control)->isChecked(), c.checked == Yes);
        }
        // isHidden reads the widget's own hidden flag, not whether the window is on screen, so it
        // holds before form->show().
        EXPECT_FALSE(control->isHidden());
    }
    // The two panels are the only controls checked here that start hidden.
    EXPECT_TRUE(form->Panel1->isHidden());
    EXPECT_TRUE(form->Panel2->isHidden());
    // Edit8 has no hint in the table, and the form also reports it as not showing one.
    EXPECT_FALSE(form->ShowsHint(form->Edit8));
    // Label8 is absent from the table; only a non-empty text is required of it.
    EXPECT_FALSE(form->Label8->text().isEmpty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral(" Morvelan    Dateinamen-Editor "));
    // The timer is idle at start and set to 3000 ms.
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 3000);
    EXPECT_EQ(form->UpdateFlag, 0);
    EXPECT_TRUE(form->Edit7->isReadOnly());
    EXPECT_TRUE(form->Edit5->isReadOnly());
    EXPECT_TRUE(form->ComBoBox1->isEditable());
}

// ListBox1 starts empty. ListBox3 starts with three lines: two of blanks and a heading padded with
// spaces, compared exactly. The two lists have scroll widths of 1000 and 500.
TEST_F(MainWindowTest, ListsStartWithTheirLinesAndScrollWidths) {
    EXPECT_EQ(form->ListBox1->Count(), 0);
    ASSERT_EQ(form->ListBox3->Count(), 3);
    EXPECT_EQ(form->ListBox3->Line(0), "   ");
    EXPECT_EQ(form->ListBox3->Line(1), "       ");
    EXPECT_EQ(form->ListBox3->Line(2), "                            Fehlerfenster");
    EXPECT_EQ(form->ListBox1->HorizontalExtent(), 1000);
    EXPECT_EQ(form->ListBox3->HorizontalExtent(), 500);

    // Collects the combo box items in order. QStringList equality checks both the 19 texts and
    // their order.
    QStringList patterns;
    for (int i = 0; i < form->ComBoBox1->count(); ++i) {
        patterns << form->ComBoBox1->itemText(i);
    }
    EXPECT_EQ(patterns,
              QStringList({"0", "00", "000", "0000", "00000", "000000", "X", "XX", "XXX", "XXXX",
                           "XXXXX", "#", "##", "###", "####", "#####", "1", "1234#", "##Hallo."}));
}

// The preview field must use the same Base and Text colours as the name list, and the list's
// colours are fixed values when no settings file exists.
TEST_F(MainWindowTest, PreviewTakesTheNameListColours) {
    const QPalette list = form->ListBox1->palette();
    const QPalette preview = form->Edit7->palette();
    EXPECT_EQ(preview.color(QPalette::Base), list.color(QPalette::Base));
    EXPECT_EQ(preview.color(QPalette::Text), list.color(QPalette::Text));
    // Without a settings file: white on the stored look's default background.
    EXPECT_EQ(list.color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(list.color(QPalette::Base), QColor(64, 128, 128));
}

// For each menu: found by object name, then its title is compared, then its actions' object names
// and texts in order. The size is asserted first so that index i stays within actions().
TEST_F(MainWindowTest, MenuEntriesAndCheckMarks) {
    const struct {
        const char* menu;
        const char* caption;
        std::vector<std::pair<const char*, const char*>> entries;
    } menus[] = {
        {"Datei1",
         "Datei",
         {{"RenameProtokoll1", "Rename-Protokoll"},
          {"NamenTauschen1", "Namen tauschen erlauben"},
          {"Ende1", "Ende"}}},
        {"Extra1", "Extra", {{"Filestext1", "Hifstext"}}},
        {"Hilf1", "Hilfe", {{"HilfefrSelvokari1", "Hilfe "}, {"Info1", "Info"}}},
    };
    for (const auto& m : menus) {
        auto* menu = Control<QMenu>(m.menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), Utf8(m.caption));
        // actions().size() is a qsizetype, so the expected count is cast to it for the comparison.
        ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(m.entries.size()));
        for (std::size_t i = 0; i < m.entries.size(); ++i) {
            EXPECT_EQ(menu->actions()[i]->objectName(), Utf8(m.entries[i].first));
            EXPECT_EQ(menu->actions()[i]->text(), Utf8(m.entries[i].second));
        }
    }
    // Start check marks: the protocol entry and the hint entry are on, name swapping is off, the
    // hint entry is bold, and Ende is a plain entry with no check mark.
    EXPECT_TRUE(form->RenameProtokoll1->isChecked());
    EXPECT_FALSE(form->NamenTauschen1->isChecked());
    EXPECT_TRUE(form->Filestext1->isChecked());
    EXPECT_TRUE(form->Filestext1->font().bold());
    EXPECT_FALSE(form->Ende1->isCheckable());
}

// Follows nextInFocusChain from ListBox1 once round the cycle. It keeps only widgets listed in
// expected, each at its first appearance, so viewports, labels and other widgets in the chain do
// not disturb the order compared.
TEST_F(MainWindowTest, TabOrderFollowsTheDesignAndTheNameListHasTheFocus) {
    const std::vector<QWidget*> expected = {
        form->ListBox1,  form->Button1,   form->Edit1,      form->Edit2,     form->Edit3,
        form->Edit4,     form->Button3,   form->Button2,    form->ListBox3,  form->Edit5,
        form->Edit6,     form->CheckBox1, form->Edit7,      form->CheckBox2, form->Edit8,
        form->CheckBox3, form->CheckBox4, form->Edit9,      form->CheckBox5, form->CheckBox6,
        form->CheckBox7, form->Button4,   form->Edit10,     form->CheckBox8, form->Button5,
        form->Button7,   form->Button8,   form->Button9,    form->ListBox2,  form->Button6,
        form->Button10,  form->CheckBox9, form->CheckBox10, form->ComBoBox1, form->Edit11,
        form->CheckBox11};
    std::vector<QWidget*> chain;
    QWidget* w = form->ListBox1;
    do {
        if (std::find(expected.begin(), expected.end(), w) != expected.end() &&
            std::find(chain.begin(), chain.end(), w) == chain.end()) {
            chain.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w != form->ListBox1 && chain.size() < expected.size() + 1);
    EXPECT_EQ(chain, expected);

    // Once the window is shown and active, focus must land on ListBox1.
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), form->ListBox1);
}

// Which handler each event of a control reaches first.
TEST_F(MainWindowTest, EventsOfControlsReachTheirHandlers) {
    // Shown so that key and mouse events go to visible widgets.
    form->show();
    const struct {
        const char* what;
        std::function<void()> act;
        const char* handler;
    } cases[] = {
        {"Load", [&] { form->Button1->click(); }, "Button1Click"},
        {"TEST", [&] { form->Button3->click(); }, "Button3Click"},
        {"Rename", [&] { form->Button2->click(); }, "Button3Click"},
        {"Schrift", [&] { form->Button4->click(); }, "Button4Click"},
        {"ZURÜCK", [&] { form->Button5->click(); }, "Button5Click"},
        {"Re-Protokoll", [&] { form->Button6->click(); }, "Button6Click"},
        {"PROTOKOLL LÖSCHEN", [&] { form->Button7->click(); }, "Button7Click"},
        {"DRUCKEN", [&] { form->Button8->click(); }, "Button8Click"},
        {"ZURÜCK-BENENNEN", [&] { form->Button9->click(); }, "Button9Click"},
        {"Farbe", [&] { form->Button10->click(); }, "Button10Click"},
        {"CheckBox1", [&] { form->CheckBox1->toggle(); }, "CheckBox2Click"},
        {"CheckBox2", [&] { form->CheckBox2->toggle(); }, "CheckBox2Click"},
        {"CheckBox3", [&] { form->CheckBox3->toggle(); }, "CheckBox2Click"},
        {"CheckBox5", [&] { form->CheckBox5->toggle(); }, "CheckBox2Click"},
        {"CheckBox8", [&] { form->CheckBox8->toggle(); }, "CheckBox2Click"},
        {"CheckBox10", [&] { form->CheckBox10->toggle(); }, "CheckBox2Click"},
        {"CheckBox4", [&] { form->CheckBox4->toggle(); }, "CheckBox4Click"},
        {"CheckBox6", [&] { form->CheckBox6->toggle(); }, "CheckBox6Click"},
        {"CheckBox7", [&] { form->CheckBox7->toggle(); }, "CheckBox7Click"},
        {"CheckBox11", [&] { form->CheckBox11->toggle(); }, "CheckBox11Click"},
        {"Edit2 text", [&] { form->Edit2->setText("3"); }, "Edit2Change"},
        {"Edit3 text", [&] { form->Edit3->setText("2"); }, "Edit3Change"},
        {"ComBoBox1 text", [&] { form->ComBoBox1->setEditText("000"); }, "ComBoBox1Change"},
        {"Edit3 key up", [&] { QTest::keyRelease(form->Edit3, Qt::Key_A); }, "Edit4KeyUP"},
        {"Edit4 key up", [&] { QTest::keyRelease(form->Edit4, Qt::Key_A); }, "Edit4KeyUP"},
        {"Edit6 key up", [&] { QTest::keyRelease(form->Edit6, Qt::Key_A); }, "Edit4KeyUP"},
        {"Edit8 key up", [&] { QTest::keyRelease(form->Edit8, Qt::Key_A); }, "Edit4KeyUP"},
        {"Edit9 key up", [&] { QTest::keyRelease(form->Edit9, Qt::Key_A); }, "Edit4KeyUP"},
        {"Edit10 key up", [&] { QTest::keyRelease(form->Edit10, Qt::Key_A); }, "Edit4KeyUP"},
        {"Edit11 key", [&] { QTest::keyPress(form->Edit11, Qt::Key_5); }, "Edit11KeyPress"},
        {"Edit1 mouse up", [&] { QTest::mouseRelease(form->Edit1, Qt::LeftButton); },
         "Edit1MouseUp"},
        {"Label10 click", [&] { QTest::mouseClick(form->Label10, Qt::LeftButton); },
         "Label10Click"},
        {"ListBox1 arrow key",
         [&] {
             // Four rows with blank ones between names. Focus is set before the Down key, which
             // moves the current row and is expected to reach ListBox1DblClick.
             form->ListBox1->SetLines({"a.txt", "", "b.txt", ""});
             form->ListBox1->setFocus();
             QTest::keyClick(form->ListBox1, Qt::Key_Down);
         },
         "ListBox1DblClick"},
        {"ListBox1 mouse press",
         [&] {
             // Rows are laid out in the viewport's coordinates, so the press goes to the viewport
             // at the centre of row 2.
             const QRect row = form->ListBox1->visualRect(form->ListBox1->model()->index(2));
             QTest::mousePress(form->ListBox1->viewport(), Qt::LeftButton, {}, row.center());
         },
         "ListBox1DblClick"},
        {"ListBox1 mouse up",
         [&] {
             const QRect row = form->ListBox1->visualRect(form->ListBox1->model()->index(2));
             // A release on the same row reaches Edit1MouseUp first, not a handler of the list.
             QTest::mouseRelease(form->ListBox1->viewport(), Qt::LeftButton, {}, row.center());
         },
         "Edit1MouseUp"},
        {"Rename-Protokoll", [&] { form->RenameProtokoll1->trigger(); }, "RenameProtokoll1Click"},
        {"Hifstext", [&] { form->Filestext1->trigger(); }, "Filestext1Click"},
        {"Info", [&] { form->Info1->trigger(); }, "Info1Click"},
        {"Ende", [&] { form->Ende1->trigger(); }, "Ende1Click"},
        {"close box",
         [&] {
             // Shown again before close, so the close request reaches FormCloseQuery. Placed last
             // because it closes the window.
             form->show();
             form->close();
         },
         "FormCloseQuery"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Option fields take mouse and key events only while enabled.
        for (QWidget* field :
             std::initializer_list<QWidget*>{form->Edit4, form->Edit6, form->Edit8, form->Edit9,
                                             form->Edit10, form->ComBoBox1}) {
            field->setEnabled(true);
        }
        handlers.clear();
        c.act();
        // Asserted so that front() is never called on an empty vector.
        ASSERT_FALSE(handlers.empty());
        EXPECT_EQ(handlers.front(), c.handler);
    }
}

// Changes made by code and some user events must reach no handler at all. Edit6 is disabled first
// so the mouse-release case exercises a disabled field.
TEST_F(MainWindowTest, QuietEventsReachNoHandler) {
    form->ListBox1->SetLines({"a.txt", "", "b.txt", ""});
    form->Edit6->setEnabled(false);
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"rows written by code",
         [&] {
             // Replacing the rows through SetLines runs no handler, unlike the user events in the
             // test above.
             form->ListBox1->SetLines({"c", "", "d", ""});
         }},
        {"row chosen by code", [&] { form->ListBox1->SetItemIndex(2); }},
        {"mouse up over a disabled keyword field",
         [&] { QTest::mouseRelease(form->Edit6, Qt::LeftButton); }},
        {"key up in the pattern field", [&] { QTest::keyRelease(form->Edit1, Qt::Key_A); }},
        {"right-button press on a row of the name list",
         [&] {
             // Right-button press and release on row 0. The release still reaches Edit1MouseUp, so
             // that name is removed before comparing. The current row must stay at 2, the row
             // chosen by the earlier case, so this case depends on running after it.
             const QRect row = form->ListBox1->visualRect(form->ListBox1->model()->index(0));
             QTest::mousePress(form->ListBox1->viewport(), Qt::RightButton, {}, row.center());
             QTest::mouseRelease(form->ListBox1->viewport(), Qt::RightButton, {}, row.center());
             handlers.erase(std::remove(handlers.begin(), handlers.end(), "Edit1MouseUp"),
                            handlers.end()); // any button's release counts there
             EXPECT_EQ(form->ListBox1->ItemIndex(), 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handlers.clear();
        c.act();
        // Compared with an empty vector so that a failure prints the names that did run.
        EXPECT_EQ(handlers, std::vector<std::string>{});
    }
}

// Replaces the probe. On the first CheckBox4Click it flips CheckBox6 from code, then records
// "after write". The expected order shows that the write runs CheckBox6's handler before
// setChecked returns. The size check limits the flip to the first call.
TEST_F(MainWindowTest, ACheckBoxWrittenByAHandlerRunsItsHandlerAtOnce) {
    std::vector<std::string> order;
    form->handlerProbe = [&](std::string_view name) {
        order.emplace_back(name);
        if (name == "CheckBox4Click" && order.size() == 1) {
            form->CheckBox6->setChecked(!form->CheckBox6->isChecked());
            order.emplace_back("after write");
        }
    };
    form->CheckBox4->toggle();
    // At least three entries must exist before the first three are indexed.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "CheckBox4Click");
    EXPECT_EQ(order[1], "CheckBox6Click");
    EXPECT_EQ(order[2], "after write");
}

// The controls whose hints the "Hifstext" entry switches.
TEST_F(MainWindowTest, HintSwitchSilencesAndRestoresExactlyItsControls) {
    // Only these controls lose their hints when the entry is switched off; every other child of
    // the form keeps its own.
    const std::vector<QWidget*> switched = {
        form->ListBox3,  form->ListBox1,  form->Label4,    form->Button1,   form->Button2,
        form->Button3,   form->Button6,   form->CheckBox1, form->CheckBox2, form->CheckBox3,
        form->CheckBox5, form->CheckBox7, form->CheckBox9, form->Edit1,     form->Edit10,
        form->Edit2,     form->Edit3,     form->Edit4,     form->Edit6,     form->Edit7,
        form->Edit9};
    // Hides any tooltip, then sends a ToolTip help event at (2, 2) inside the control with the
    // matching global point, and returns what QToolTip actually shows. The result is empty if
    // nothing appears, so the test checks the display and not only the ShowsHint flag.
    auto shownTip = [](QWidget* control) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(control, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    form->show();

    // Filestext1 starts checked, so the first trigger turns it off (on false) and the second turns
    // it back on.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "second click" : "first click");
        form->Filestext1->trigger();
        EXPECT_EQ(form->Filestext1->isChecked(), on);
        // findChildren covers every descendant, so controls outside the list must keep showing
        // hints in both states.
        for (QWidget* control : form->findChildren<QWidget*>()) {
            const bool inList =
                std::find(switched.begin(), switched.end(), control) != switched.end();
            // Edit8 never shows a hint, whether the entry is on or off.
            if (control == form->Edit8) {
                EXPECT_FALSE(form->ShowsHint(control));
            } else {
                EXPECT_EQ(form->ShowsHint(control), on || !inList)
                    << control->objectName().toStdString();
            }
        }
        // Edit2 is in the list and shows its tip only when on. Edit5 and Edit11 are not in the
        // list and show theirs both times.
        EXPECT_EQ(shownTip(form->Edit2), on ? form->Edit2->toolTip() : QString());
        EXPECT_EQ(shownTip(form->Edit5), form->Edit5->toolTip());
        EXPECT_EQ(shownTip(form->Edit11), form->Edit11->toolTip());
    }
    // Hides the last tooltip so it does not outlive the test.
    QToolTip::hideText();
}

// Builds an installed tree with a bin folder, which may hold the help file, the manual page at the
// build's relative path, both, or neither. programFolder is pointed at bin and the current folder
// is moved elsewhere, and every file URL opened is caught. The help file wins over the manual, and
// no case may show a message box.
TEST_F(MainWindowTest, HelpOpensTheHelpFileElseTheInstalledManualWhateverTheCurrentFolder) {
    // The manual's location below the program folder comes from a build macro. Paths are compared
    // after QDir::cleanPath, which resolves any . or .. segments in it.
    const std::string manual = std::string(MORVELAN_MANUAL_FROM_PROGRAM) + "/index.html";
    const struct {
        const char* what;
        bool helpFile;
        bool manualThere;
        const char* opened; // below the program's folder; nullptr: nothing is opened
    } cases[] = {
        {"help file and manual", true, true, "Selvokari.chm"},
        {"help file only", true, false, "Selvokari.chm"},
        {"manual only", false, true, "manual"},
        {"neither", false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An installed tree: the program's folder, and the manual where the build puts it.
        TempDir tree;
        const std::string program = tree.MakeFolder("bin");
        if (c.helpFile) {
            tree.Touch("bin/Selvokari.chm");
        }
        if (c.manualThere) {
            // mkpath creates the manual's folders before Touch writes the page into them.
            const QString page = QDir::cleanPath(QString::fromStdString(program + manual));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(page).absolutePath()));
            tree.Touch("bin/" + manual, "<html></html>");
        }
        // The form looks for help below this folder, not below the current one, which is moved
        // elsewhere next.
        form->programFolder = QString::fromStdString(program);
        TempDir elsewhere;
        const QString before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(elsewhere.Path())));
        UrlCatcher catcher;
        // Routes file: URLs to the catcher's open slot instead of the desktop. The handler is
        // removed and the current folder restored straight after the trigger, before any ASSERT
        // can end the case early.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        form->HilfefrSelvokari1->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDir::setCurrent(before);

        if (c.opened == nullptr) {
            EXPECT_TRUE(catcher.urls.empty());
        } else {
            // The "manual" marker stands for the manual page; any other value is a file name
            // directly in bin.
            const std::string expected =
                std::string(c.opened) == "manual" ? program + manual : program + c.opened;
            ASSERT_EQ(catcher.urls.size(), 1u);
            EXPECT_EQ(catcher.urls[0].toLocalFile(),
                      QDir::cleanPath(QString::fromStdString(expected)));
        }
        EXPECT_TRUE(dialogs.boxes.empty());
    }
}

TEST_F(MainWindowTest, HelpLooksBesideTheRunningProgramUnlessToldOtherwise) {
    // Without an override, help is looked for in the application's own folder.
    EXPECT_EQ(form->programFolder, QCoreApplication::applicationDirPath());
}

// The icon must offer 16, 32, 48 and 256 pixel sizes, each giving a non-null pixmap.
TEST_F(MainWindowTest, WindowCarriesTheProgramIconFromSmallToLarge) {
    const QList<QSize> sizes = form->windowIcon().availableSizes();
    for (int size : {16, 32, 48, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
        EXPECT_FALSE(form->windowIcon().pixmap(size).isNull()) << size;
    }
    // The small size is a drawing of its own, not the large one scaled down.
    const QImage small = form->windowIcon().pixmap(16).toImage();
    // The 256 image is scaled down to 16. Both images are converted to ARGB32 before comparing, so
    // a difference in format alone cannot make them unequal.
    const QImage scaled = form->windowIcon().pixmap(256).toImage().scaled(16, 16);
    EXPECT_NE(small.convertToFormat(QImage::Format_ARGB32),
              scaled.convertToFormat(QImage::Format_ARGB32));
}

// Each case disables the window and hides the run buttons through the RestoreOnExit object, checks
// that took effect, then throws. The guard must show exactly one general-error box with the fixed
// caption and text from the exception. IoError maps ENOENT and EACCES to their own texts and any
// other code to "E/A-Fehler " plus the number. Afterwards the window is enabled and the three run
// buttons are visible again.
TEST_F(MainWindowTest, GuardShowsFailureTextAndRestoresWindowAndRunButtons) {
    const struct {
        const char* what;
        std::function<void()> fail;
        QString text;
    } cases[] = {
        {"program failure", [] { throw Failure("'x' ist kein gültiger Integerwert"); },
         QString::fromUtf8("'x' ist kein gültiger Integerwert")},
        {"missing file", [] { throw IoError(ENOENT); }, QStringLiteral("Datei nicht gefunden")},
        {"access denied", [] { throw IoError(EACCES); }, QStringLiteral("Dateizugriff verweigert")},
        {"other I/O error", [] { throw IoError(EIO); }, QStringLiteral("E/A-Fehler %1").arg(EIO)},
        {"library failure", [] { throw std::length_error("too long"); },
         QStringLiteral("too long")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.boxes.clear();
        // The handler taking a RestoreOnExit& lets it switch things off that the guard then turns
        // back on when the handler exits.
        Guarded(*form, [&](RestoreOnExit& restore) {
            restore.DisableWindow();
            restore.HideRunButtons();
            EXPECT_FALSE(form->isEnabled());
            EXPECT_TRUE(form->Button2->isHidden());
            c.fail();
        });
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_TRUE(dialogs.boxes[0].generalError);
        EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Selvokari"));
        EXPECT_EQ(dialogs.boxes[0].text, c.text);
        EXPECT_TRUE(form->isEnabled());
        EXPECT_FALSE(form->Button1->isHidden());
        EXPECT_FALSE(form->Button2->isHidden());
        EXPECT_FALSE(form->Button3->isHidden());
    }
}

// Where the window system offers no move of its own (as here), the window follows the mouse.
TEST_F(MainWindowTest, DraggingTheBareBackgroundMovesTheWindowDraggingAControlDoesNot) {
    // Shown and exposed so that pos() reflects a real window the drag can move.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const struct {
        const char* what;
        std::function<QWidget*()> target;
        QPoint at;
        bool moves;
    } cases[] = {
        {"bare spot left of the name list", [&] { return form->Client(); }, {20, 200}, true},
        {"bare spot below the run buttons", [&] { return form->Client(); }, {500, 430}, true},
        {"name list", [&] { return form->ListBox1->viewport(); }, {20, 20}, false},
        {"pattern field", [&] { return static_cast<QWidget*>(form->Edit1); }, {20, 10}, false},
        {"Load button", [&] { return static_cast<QWidget*>(form->Button1); }, {10, 10}, false},
    };
    // Each drag moves 40 right and 30 down. A background drag must move the window by exactly this
    // amount; a drag on a control must leave it in place.
    const QPoint shift(40, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* target = c.target();
        // The spot is bare when no control lies over it.
        if (target == form->Client()) {
            // Confirms that no control covers the spot, so the press really lands on the bare
            // background.
            ASSERT_EQ(target->childAt(c.at), nullptr);
        }
        const QPoint before = form->pos();
        // Press, move and release are all given in the target's coordinates; the window's position
        // is compared before and after.
        QTest::mousePress(target, Qt::LeftButton, {}, c.at);
        QTest::mouseMove(target, c.at + shift);
        QTest::mouseRelease(target, Qt::LeftButton, {}, c.at + shift);
        EXPECT_EQ(form->pos(), c.moves ? before + shift : before);
    }
}

// A press let go at once, as remote desktops and automation tools click, or a shake of a
// pixel or two, moves nothing, and the window does not follow the mouse afterwards.
TEST_F(MainWindowTest, AShortPressOnTheBackgroundLeavesTheWindowWhereItIs) {
    // A press released at once, or after a move of (2, 1), must not move the window. A later move
    // with no button held must not move it either, which shows the release ended any drag.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QWidget* background = form->Client();
    const QPoint at(20, 200);
    // The spot must be bare background, as in the dragging test.
    ASSERT_EQ(background->childAt(at), nullptr);
    const QPoint before = form->pos();
    const struct {
        const char* what;
        QPoint shake;
    } cases[] = {{"press and release at once", {0, 0}}, {"a shake of two pixels", {2, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mousePress(background, Qt::LeftButton, {}, at);
        if (!c.shake.isNull()) {
            QTest::mouseMove(background, at + c.shake);
        }
        QTest::mouseRelease(background, Qt::LeftButton, {}, at + c.shake);
        // The mouse goes on with no button held.
        QMouseEvent free(QEvent::MouseMove, QPointF(at + QPoint(60, 40)),
                         QPointF(background->mapToGlobal(at + QPoint(60, 40))), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(background, &free);
        // before is read once, so the second case also checks that the first left no offset
        // behind.
        EXPECT_EQ(form->pos(), before);
    }
}

// Button3 is hidden before the guarded call, and the handler throws without using RestoreOnExit;
// Button3 must stay hidden and one box appear. Then a handler that disables the window through
// RestoreOnExit and returns normally must leave the window enabled with no box shown.
TEST_F(MainWindowTest, GuardLeavesAloneWhatTheHandlerDidNotSwitchOff) {
    form->Button3->hide(); // e.g. hidden by a run that is still going on
    // Guarded also takes a handler with no RestoreOnExit parameter.
    Guarded(*form, [] { throw Failure("kaputt"); });
    EXPECT_TRUE(form->Button3->isHidden());
    ASSERT_EQ(dialogs.boxes.size(), 1u);

    dialogs.boxes.clear();
    Guarded(*form, [&](RestoreOnExit& restore) { restore.DisableWindow(); });
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(dialogs.boxes.empty());
}

} // namespace
