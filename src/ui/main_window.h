// The main window: every control of the file-name editor and every handler of its events.
// The handlers are spread over several files by concern (form1_*.cpp).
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
#include "ui/click_label.h"
#include "ui/dialogs.h"
#include "ui/list_box.h"
#include "ui/progress_bar.h"

class QAction;
class QMenu;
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

    // Top strip.
    QPushButton* Button4;
    QPushButton* Button10;
    QPushButton* Button6;
    QLabel* Label2;
    QLabel* Label5;
    QLabel* Label1;
    QLabel* Label3;

    // Name list and old/new display.
    TListBox* ListBox1;
    QLabel* Label11;
    TClickLabel* Label10;
    QLabel* Label12;
    QLabel* Label9;
    TProgressBar* ProgressBar1;
    QLabel* Label14;

    // Pattern area and position row.
    QLineEdit* Edit7;
    QCheckBox* CheckBox9;
    QLineEdit* Edit1;
    QLabel* Panel2;
    QLineEdit* Edit3;
    QCheckBox* CheckBox7;
    QLineEdit* Edit2;
    QLabel* Label4;
    QCheckBox* CheckBox11;

    // Option rows.
    QLineEdit* Edit4;
    QCheckBox* CheckBox2;
    QLineEdit* Edit8;
    QCheckBox* CheckBox3;
    QLineEdit* Edit6;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox4;
    QLineEdit* Edit9;
    QCheckBox* CheckBox5;
    QCheckBox* CheckBox6;
    QLineEdit* Edit10;
    QCheckBox* CheckBox8;
    QComboBox* ComBoBox1;
    QLineEdit* Edit11;
    QCheckBox* CheckBox10;

    // Run area.
    QLabel* Label7;
    QPushButton* Button1;
    QPushButton* Button3;
    QPushButton* Button2;
    TListBox* ListBox3;
    QLineEdit* Edit5;

    // Protocol page.
    QFrame* Panel1;
    QLabel* Label13;
    QLabel* Label8;
    QLabel* Label6;
    QPushButton* Button7;
    QPushButton* Button9;
    QPushButton* Button8;
    QPushButton* Button5;
    TListBox* ListBox2;

    // Main menu.
    QMenu* Datei1;
    QAction* RenameProtokoll1;
    QAction* Ende1;
    QMenu* Extra1;
    QAction* Filestext1;
    QMenu* Hilf1;
    QAction* HilfefrSelvokari1;
    QAction* Info1;

    QTimer* Timer1;

    // Handlers.
    void FormCreate();
    void FormCloseQuery();
    void Ende1Click();
    void Button1Click();
    void Button3Click(QObject* sender); // TEST (Button3) and Rename (Button2)
    // The rename settings as the controls hold them now.
    TRenameOptions ReadRenameOptions() const;
    // Writes the pattern field; its selection is then empty at the start of the text.
    void WritePatternField(const QString& text);
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void CheckBox2Click();
    void CheckBox4Click();
    void CheckBox6Click();
    void CheckBox7Click();
    void CheckBox11Click();
    void Timer1Timer();
    void Edit1MouseUp();
    void Edit2Change();
    void Edit3Change();
    void Edit4KeyUP();
    // Decides whether a character typed into Edit11 is entered: true lets it pass.
    // Backspace arrives as 8, shortcuts such as paste as their control character.
    bool Edit11KeyPress(char32_t key);
    void ComBoBox1Change();
    void Label10Click();
    void ListBox1DblClick();
    void WMDropFiles(const QList<QUrl>& urls);
    void RenameProtokoll1Click();
    void Filestext1Click();
    void HilfefrSelvokari1Click();
    void Info1Click();

    // Hints: whether a control shows its tool tip.
    bool ShowsHint(const QWidget* control) const;
    void SetShowHint(QWidget* control, bool show);

    // Test hook: told the name of every handler an event of a control is about to run.
    std::function<void(std::string_view handler)> handlerProbe;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateControls();
    // Reads the settings file and styles the name list and the protocol list from it
    // (form1_settings.cpp).
    void ApplyStoredListLook();
    // The preview shows in the name list's background and text colour.
    void Edit7TakesListBox1Colours();
    void HandOverToUpdater();
    void CreateMenu();
    void WireEvents();
    // The pattern field keeps its selection while another control has the focus, and the
    // old/new labels show names as plain text (form1_pattern.cpp).
    void SetUpPatternField();
    // Runs a handler for an event of a control: tells the probe, then runs it guarded.
    template <class F> void Dispatch(std::string_view handler, F&& body);
    bool FilterEdit11Key(QKeyEvent* event);
    bool HandleListBox1Drag(QEvent* event);

    bool redelivering_ = false; // a mouse release is being handed to its control first
    // The window follows the mouse from a press on its background until the release.
    bool draggingByHand_ = false;
    QPoint dragOffset_; // the pressed point relative to the window's top left
    // The font and colour dialogs open with what was last chosen in them; nothing before
    // their first use.
    std::optional<FontChoice> lastFontChoice_;
    std::optional<QColor> lastColour_;
};
