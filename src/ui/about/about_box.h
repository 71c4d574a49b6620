// The about box: the program's name, version and copyright on a picture in a borderless
// card with rounded corners, with links to the maker and the update check.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <string>
#include <string_view>

#include "build_config.h"
#include "platform/utf8_text.h"
#include "ui/shared/click_label.h"
#include "update/check_for_update.h"

class Dialogs;
class Pacer;
class UpdateFiles;
class UrlOpener;

// What the box works with; tests hand in fakes.
struct TAboutBoxServices {
    Dialogs& dialogs;
    UrlOpener& opener;
};

// The copyright caption: the copyright sign, two blanks, the copyright line.
QString CopyrightCaption(std::string_view legalCopyright);

// The hint that tells where the manual of the program at `programPath` lies, for a user
// whose "Hilfe" opens nothing (no browser): "Handbuch: " and the manual's first page, where
// the installation put it; empty where there is none.
QString ManualHint(const std::string& programPath);

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    // Creates the box hidden and runs its start-up (FormCreate).
    explicit TAboutBox(const TAboutBoxServices& services, QWidget* parent = nullptr);
    ~TAboutBox() override;

    // Services.
    Dialogs& dialogs;
    UrlOpener& opener;

    // Set by the start-up from the running program and its version record.
    std::string ProgramPath;         // the running program file's real path (bytes)
    std::string UpdateProgramName;   // OriginalFilename of the record
    std::string ProgramInternalName; // InternalName of the record

    // Controls.
    QWidget* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Label4; // the version text
    QLabel* Comments;
    QLabel* Copyright;
    TClickLabel* Label2;
    TClickLabel* Label1;
    TClickLabel* Label3;
    TClickLabel* Label7;
    QPushButton* OKButton;

    // The version text shown in Label4 (FileVersion of the record).
    QString VersionText() const { return Label4->text(); }

    // Shows the box without making it modal, or brings it to the front when it is shown.
    void ShowInFront();

    // Handlers.
    void FormCreate();
    void OKButtonClick();
    void Label1Click();
    void Label2Click();
    void Label3Click();
    void Label7Click();
    void Label1MouseMove();
    void Label2MouseMove();
    void Label3MouseMove();
    void Label7MouseMove();
    void ProgramIconMouseMove();

    // Asks the update server for a newer version (about_box_update.cpp).
    void CheckForUpdate();

    // What the update check works with. The program hands in the main window's flag and
    // its pacer; tests also a loopback server, a test key and failing file operations.
    struct UpdateServices {
        int* updateFlag = nullptr;    // the main window's UpdateFlag
        Pacer* pacer = nullptr;       // the pause before the check of the fetched file
        UpdateFiles* files = nullptr; // nothing: the real file system
        QString baseUrl = Utf8(build_config::kUpdateBaseUrl);
        std::string publicKey = build_config::kUpdatePublicKey;
        TransferLimits transfer{};
        qint64 maxProgramBytes = kMaxProgramBytes;
    };
    UpdateServices Update;

    // The links the labels open.
    static QString MailLink();
    static QString MessageFormLink();
    static QString HomePageLink();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
    void WireEvents();
    // Runs a handler; a failure it does not handle shows the general error box.
    template <class F> void Dispatch(F&& body);
};
