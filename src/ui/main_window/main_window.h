// The main window: every control of the file-name editor and every handler of its events,
// grouped as they stand on the screen. The handlers live in form1_*.cpp, a file per concern;
// main_window.cpp creates the controls and wires each event to its handler in one place
// (WireEvents).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <string>
#include <string_view>

#include "engine/rename_options.h"
#include "ui/dialogs/dialogs.h"
#include "ui/main_window/list_box.h"
#include "ui/main_window/progress_bar.h"
#include "ui/main_window/release_filter.h"
#include "ui/shared/click_label.h"

class QAction;
class QHelpEvent;
class QMenu;
class QMouseEvent;
class Pacer;
class Clock;
class FileSystem;
class KQOpenDialog;
class TAboutBox;

// What the window works with; tests hand in fakes.
struct TForm1Services {
    Dialogs& dialogs;
    Pacer& pacer;
    Clock& clock;
    FileSystem& fs;
    KQOpenDialog& openDialog;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(const TForm1Services& services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Services.
    Dialogs& dialogs;
    Pacer& pacer;
    Clock& clock;
    FileSystem& fs;
    KQOpenDialog& openDialog;

    // State kept by the window.
    int UpdateFlag = 0; // 1010: start the fetched updater when the window closes
    int DropState = 0;  // 2 between a drop and the Load it triggers
    std::u32string ShortestName;
    TAboutBox* AboutBox = nullptr; // the about box "Info" shows; created after the window
    QString programFolder;         // where "Hilfe" looks for its document; the program's own folder

    // The window as a whole (form1_shell.cpp).
    void FormCreate();     // at start: hints, drop target, stored list look, scroll widths
    void FormCloseQuery(); // at close: stops an update transfer, starts a fetched updater

    // ---- Top strip ----
    QPushButton* Button4;  // "Schrift"
    QPushButton* Button10; // "Farbe"
    QPushButton* Button6;  // "Re-Protokoll"; its hint names the loaded files' folder
    QLabel* Label2;        // "Dateinamen"
    QLabel* Label5;        // the number of loaded files
    QLabel* Label1;        // "Dateifeld"
    QLabel* Label3;        // the row last clicked in the name list

    // `Button4Click` — "Schrift": font and text colour of the name list and the protocol
    // list, chosen in the font dialog and stored at once (form1_settings.cpp).
    void Button4Click();
    // `Button10Click` — "Farbe": background colour of both lists, stored at once.
    void Button10Click();
    // `Button6Click` — "Re-Protokoll": opens the protocol page on the protocol of the loaded
    // files' folder, or says there is none (form1_protocol.cpp).
    void Button6Click();

    // ---- Name list and old/new display ----
    TListBox* ListBox1;   // old and new name of every file, a pair of rows each
    QLabel* Label11;      // "ALT"
    TClickLabel* Label10; // the old name of the clicked pair
    QLabel* Label12;      // "NEU"
    QLabel* Label9;       // the new name of the clicked pair
    TProgressBar* ProgressBar1;
    QLabel* Label14; // "Selvokari"

    // `ListBox1DblClick` — a row chosen in the name list: shows its old/new pair below the
    // list and, with ">>" checked, puts the old name into the pattern field (form1_pattern.cpp).
    void ListBox1DblClick();
    // `Label10Click` — the old name below the list clicked: it goes into the pattern field.
    void Label10Click();
    // `WMDropFiles` — files dropped onto the name list: loaded as Load would (form1_load.cpp).
    void WMDropFiles(const QList<QUrl>& urls);

    // ---- Option column: pattern field, position row, option rows ----
    QLineEdit* Edit7;      // "TESTMUSTER": the preview of the sample name
    QCheckBox* CheckBox9;  // ">>": a chosen row's old name goes into the pattern field
    QLineEdit* Edit1;      // the pattern field, holding the sample name
    QLabel* Panel2;        // the direction banner over the pattern field
    QLineEdit* Edit3;      // delete count
    QCheckBox* CheckBox7;  // "löschen"
    QLineEdit* Edit2;      // skip count
    QLabel* Label4;        // the counting direction, "Überspring rechts <" or ">Überspring links"
    QCheckBox* CheckBox11; // counting from the left
    QLineEdit* Edit4;      // insert text
    QCheckBox* CheckBox2;  // "Zeichen ab Cursor"
    QLineEdit* Edit8;      // prefix
    QCheckBox* CheckBox3;  // "Vor  Dateiname schreiben"
    QLineEdit* Edit6;      // keyword
    QCheckBox* CheckBox1;  // "'Nur wenn Schlüsselwort"
    QCheckBox* CheckBox4;  // " A  =  a  " of the keyword
    QLineEdit* Edit9;      // search word
    QCheckBox* CheckBox5;  // "'Nur wenn Suchwort'"
    QCheckBox* CheckBox6;  // " A  =  a  " of the search word
    QLineEdit* Edit10;     // replacement
    QCheckBox* CheckBox8;  // "Suchwort ersetzen"
    QComboBox* ComBoBox1;  // fill pattern of the numbering
    QLineEdit* Edit11;     // start number
    QCheckBox* CheckBox10; // "Nummerieren"
    QTimer* Timer1;        // hides the direction banner

    // `Edit1MouseUp` — a mouse release over the pattern field (also over the name list and
    // the keyword, search and replacement fields): the pattern field's selection becomes the
    // delete and skip counts, and the preview follows (form1_pattern.cpp).
    void Edit1MouseUp();
    // `Edit4KeyUP` — a key released in the count, insert, prefix, keyword, search or
    // replacement field: the preview follows.
    void Edit4KeyUP();
    // `Edit2Change`, `Edit3Change` — the skip and the delete count keep only digits.
    void Edit2Change();
    void Edit3Change();
    // `CheckBox7Click` — "löschen": colours the delete count; numbering keeps it off
    // (form1_pattern_options.cpp).
    void CheckBox7Click();
    // `CheckBox11Click` — the direction box: names the direction and shows the banner.
    void CheckBox11Click();
    // `Timer1Timer` — three seconds after the first click of the direction box: the banner
    // goes.
    void Timer1Timer();
    // `CheckBox2Click` — the six option boxes of keyword, insert, prefix, search word,
    // replace and numbering share it, as their fields depend on each other (numbering switches
    // four off, replacing needs the search word): each click sets all their fields at once.
    void CheckBox2Click();
    // `CheckBox4Click`, `CheckBox6Click` — " A  =  a  ": the keyword or search field takes
    // capitals, or is emptied.
    void CheckBox4Click();
    void CheckBox6Click();
    // `ComBoBox1Change` — the fill pattern: a pattern the numbering cannot use is replaced
    // (form1_pattern.cpp).
    void ComBoBox1Change();
    // `Edit11KeyPress` — a character typed into the start number: true lets it in. Backspace
    // arrives as 8, shortcuts such as paste as their control character.
    bool Edit11KeyPress(char32_t key);

    // Writes the pattern field; its selection is then empty at the start of the text.
    void WritePatternField(const QString& text);
    // The pattern field's text: the sample name itself, where the field shows its
    // bidirectional controls as markers.
    QString PatternText() const;
    // The rename settings as the controls hold them now.
    TRenameOptions ReadRenameOptions() const;

    // ---- Run buttons, error window, hint field ----
    QLabel* Label7;       // the run's outcome, e.g. " Ohne Fehler  "
    QPushButton* Button1; // "Load"
    QPushButton* Button3; // "TEST"
    QPushButton* Button2; // "Rename"
    TListBox* ListBox3;   // the error window
    QLineEdit* Edit5;     // "Hinweisfeld"

    // `Button1Click` — "Load": the open dialog, then the chosen names are listed and counted
    // and their folder becomes the current folder (form1_load.cpp).
    void Button1Click();
    // `Button3Click` — "TEST" (Button3) and "Rename" (Button2): every new name is computed
    // and checked; Rename then asks, writes the protocol and renames (form1_run.cpp).
    void Button3Click(QObject* sender);

    // ---- Protocol page (over the name list while shown) ----
    QFrame* Panel1;
    QLabel* Label13;      // "Morvelan"
    QLabel* Label8;       // the copyright line
    QLabel* Label6;       // the protocol's path; a long one shortened in the middle
    QPushButton* Button7; // "PROTOKOLL LÖSCHEN"
    QPushButton* Button9; // "ZURÜCK-BENENNEN"
    QPushButton* Button8; // "  DRUCKEN"
    QPushButton* Button5; // "ZURÜCK"
    TListBox* ListBox2;   // the protocol's lines

    // `Button7Click` — "PROTOKOLL LÖSCHEN": deletes the protocol file after asking
    // (form1_protocol.cpp).
    void Button7Click();
    // `Button9Click` — "ZURÜCK-BENENNEN": rename back, newest run first, after asking; the
    // protocol is then put aside under a copy name.
    void Button9Click();
    // `Button8Click` — "  DRUCKEN": prints the protocol's lines.
    void Button8Click();
    // `Button5Click` — "ZURÜCK": closes the protocol page.
    void Button5Click();

    // ---- Menu ----
    QMenu* Datei1;
    QAction* RenameProtokoll1; // "Rename-Protokoll", checked: Rename writes the protocol
    QAction* NamenTauschen1;   // "Namen tauschen erlauben", checked: chains and swaps allowed
    QAction* Ende1;            // "Ende"
    QMenu* Extra1;
    QAction* Filestext1; // "Hifstext", checked: the controls show their hints
    QMenu* Hilf1;
    QAction* HilfefrSelvokari1; // "Hilfe "
    QAction* Info1;             // "Info"

    // `RenameProtokoll1Click` — "Datei > Rename-Protokoll": switches protocol writing and
    // says what that means (form1_protocol.cpp).
    void RenameProtokoll1Click();
    // `NamenTauschen1Click` — "Datei > Namen tauschen erlauben": allows (or no longer) new
    // names that another file of the run gives up first, swaps and cycles; the choice is kept
    // in the settings file (form1_settings.cpp).
    void NamenTauschen1Click();
    // `Ende1Click` — "Datei > Ende": closes the window (form1_shell.cpp).
    void Ende1Click();
    // `Filestext1Click` — "Extra > Hifstext": switches the hints of the main controls.
    void Filestext1Click();
    // `HilfefrSelvokari1Click` — "Hilfe > Hilfe ": opens the manual.
    void HilfefrSelvokari1Click();
    // `Info1Click` — "Hilfe > Info": shows the about box.
    void Info1Click();

    // Hints: whether a control shows its tool tip.
    bool ShowsHint(const QWidget* control) const;
    void SetShowHint(QWidget* control, bool show);

    // The area that holds every control, at the design's size; where the screen is too
    // small for it, it lies in a scroll area.
    QWidget* Client() const;

    // Test hook: told the name of every handler an event of a control is about to run.
    std::function<void(std::string_view handler)> handlerProbe;

  protected:
    // Hints, the start number's keys, drops onto the name list and window moves by hand.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateControls();
    void CreateMenu();
    // Connects every event of a control to its handler: the one place of the wiring.
    void WireEvents();
    // Runs `handler` whenever `signal` of `sender` fires.
    template <class Sender, class Signal>
    void Wire(Sender* sender, Signal signal, const char* name, void (TForm1::*handler)());
    // Runs `handler` for every release of this kind in `control`.
    void WireRelease(QWidget* control, ReleaseFilter::Kind kind, const char* name,
                     void (TForm1::*handler)());
    void WireMenuItem(QAction* item, const char* name, void (TForm1::*handler)());
    // Runs a handler for an event of a control: tells the probe, then runs it guarded.
    template <class F> void Dispatch(std::string_view handler, F&& body);

    // Reads the settings file and styles the name list and the protocol list from it; checks
    // "Namen tauschen erlauben" as it keeps it (form1_settings.cpp).
    void ApplyStoredListLook();
    // The preview shows in the name list's background and text colour.
    void Edit7TakesListBox1Colours();
    void HandOverToUpdater();
    // The pattern field keeps its selection while another control has the focus, and the
    // old/new labels show names as plain text (form1_pattern.cpp).
    void SetUpPatternField();
    bool FilterEdit11Key(QKeyEvent* event);
    bool HandleListBox1Drag(QEvent* event);
    bool MoveWindowByHand(QMouseEvent* event);
    bool FilterHint(QWidget* control, QHelpEvent* event);
    void KeepTabOffTheCoveredControls(bool pageShown);

    // A press on the window's background that may become a move, once the mouse has moved
    // far enough with the button held; then the window follows the mouse until the release.
    QWidget* client_ = nullptr;
    bool pressedForMove_ = false;
    bool draggingByHand_ = false;
    QPoint pressedAt_;  // where the press was, on the screen
    QPoint dragOffset_; // the pressed point relative to the window's top left
    // The font and colour dialogs open with what was last chosen in them; nothing before
    // their first use.
    std::optional<FontChoice> lastFontChoice_;
    std::optional<QColor> lastColour_;
};
