// The window's start-up and close, the end command, hints and help.
#include <QDesktopServices>

#include "build_config.h"
#include "engine/test_run.h"
#include "ui/about/about_box.h"
#include "ui/main_window/handler_guard.h"
#include "ui/main_window/help_document.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_look.h"
#include "update/check_for_update.h"
#include "update/update_files.h"
#include "update/updater_handoff.h"

namespace {
constexpr int kNameListExtentPx = 1000;
constexpr int kErrorWindowExtentPx = 500;

const char* const kHintEdit1 =
    "Hier mit der Maus\r\nEinfügepunkt setzen\r\n oder Zeichen zu löschen markieren.";
const char* const kHintListBox1 = "Sie können die Dateinamen auch mit \r\nder Maus \"Drag & "
                                  "Drop\" auf dieses   \r\nFenster schieben ... ";
const char* const kHintCheckBox8 =
    "Wenn Sie das Suchwort \r\nlöschen wollen,einfach\r\nkein Ersatzwort eingeben";
} // namespace

void TForm1::FormCreate() {
    UpdateFlag = 0;

    // Files dropped onto the name list are loaded; nothing else takes drops.
    ListBox1->viewport()->setAcceptDrops(true);

    SetHint(Edit5, kHintTooltipAtStart);
    SetHint(Edit1, kHintEdit1);
    SetHint(ListBox1, kHintListBox1);
    SetHint(CheckBox8, kHintCheckBox8);

    Label8->setText(CopyrightCaption(build_config::kLegalCopyright));

    // The stored look of the lists and the scroll widths: a failure here leaves the design
    // look and does not stop the start.
    try {
        ApplyStoredListLook();
        ListBox1->SetHorizontalExtent(kNameListExtentPx);
        ListBox3->SetHorizontalExtent(kErrorWindowExtentPx);
    } catch (...) {
    }
    // Protocol lines can be long, and the list's font large: it scrolls sideways as far as
    // its widest line reaches.
    ListBox2->SetScrollToWidestLine(true);

    // The preview takes the name list's colours.
    Edit7TakesListBox1Colours();
}

void TForm1::FormCloseQuery() {
    // A running update transfer stops; what it wrote so far stays.
    AbortUpdateCheck();
    if (UpdateFlag == kStartUpdaterAtClose) {
        HandOverToUpdater();
    }
    // The close always goes ahead.
}

// Starts the fetched updater beside the program with the program's path, if it still
// matches its signature; nothing is reported either way.
void TForm1::HandOverToUpdater() {
    if (AboutBox == nullptr) {
        return;
    }
    UpdateFiles realFiles;
    UpdateFiles& files = AboutBox->Update.files != nullptr ? *AboutBox->Update.files : realFiles;
    StartVerifiedUpdater(AboutBox->ProgramPath, AboutBox->Update.publicKey, files);
}

void TForm1::Ende1Click() {
    close();
}

void TForm1::Filestext1Click() {
    const bool show = !Filestext1->isChecked();
    Filestext1->setChecked(show);
    for (QWidget* control : {static_cast<QWidget*>(ListBox3),  static_cast<QWidget*>(ListBox1),
                             static_cast<QWidget*>(Label4),    static_cast<QWidget*>(Button1),
                             static_cast<QWidget*>(Button2),   static_cast<QWidget*>(Button3),
                             static_cast<QWidget*>(Button6),   static_cast<QWidget*>(CheckBox1),
                             static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(CheckBox3),
                             static_cast<QWidget*>(CheckBox5), static_cast<QWidget*>(CheckBox7),
                             static_cast<QWidget*>(CheckBox9), static_cast<QWidget*>(Edit1),
                             static_cast<QWidget*>(Edit10),    static_cast<QWidget*>(Edit2),
                             static_cast<QWidget*>(Edit3),     static_cast<QWidget*>(Edit4),
                             static_cast<QWidget*>(Edit6),     static_cast<QWidget*>(Edit7),
                             static_cast<QWidget*>(Edit9)}) {
        SetShowHint(control, show);
    }
}

void TForm1::HilfefrSelvokari1Click() {
    // The help file beside the program, else the installed manual, whatever the current
    // folder is; a missing document or opener is not reported.
    const QString document = HelpDocument(programFolder);
    if (!document.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(document));
    }
}

void TForm1::Info1Click() {
    if (AboutBox != nullptr) {
        AboutBox->ShowInFront();
    }
}
