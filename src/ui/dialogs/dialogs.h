// Every message box and standard dialog the windows show goes through this interface, so
// that the windows can be driven by a scripted fake in tests.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "build_config.h"
#include "ui/dialogs/open_files_dialog.h"

class QPrinter;
class QWidget;

// The five kinds of message box; each has its own caption and icon.
enum class BoxKind { Warning, Error, Information, Confirmation, Plain };
enum class BoxButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

// What the font dialog chooses: face, style, size, effects, and the colour of the text.
struct FontChoice {
    QFont font;
    QColor colour;
};

// The program's title, its product name: the application's name, and the caption of plain
// boxes and of the general error box.
inline constexpr const char* kApplicationTitle = build_config::kProductName;

// The caption of a box of this kind ("Warnung", "Fehler", ..., "Selvokari" for Plain).
QString BoxCaption(BoxKind kind);
// The caption of a button that gives this answer ("OK", "&Ja", "&Nein", "Abbrechen").
QString CaptionOfButton(Answer answer);
// The caption of the general error box.
QString GeneralErrorCaption();
// Our messages break lines as "\n\r" or "\r\n"; either pair (and a lone CR or LF) shows as
// one line break.
QString DisplayLineBreaks(const QString& text);
// The answer given by Escape or the close box for a set of buttons: Cancel where present,
// else No, else OK.
Answer EscapeAnswer(BoxButtons buttons);

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    virtual Answer Message(BoxKind kind, const QString& text, BoxButtons buttons) = 0;
    // The box that shows a failure no handler dealt with: caption "Selvokari", one OK button.
    virtual void GeneralError(const QString& text) = 0;
    // Full paths (bytes) in the dialog's order, or nothing when cancelled.
    virtual std::optional<std::vector<std::string>> OpenFiles(const OpenFilesRequest& request) = 0;
    virtual std::optional<FontChoice> ChooseFont(QWidget* parent, const FontChoice& initial) = 0;
    // Sixteen custom colours; an invalid colour is an empty slot.
    virtual std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial,
                                              const std::vector<QColor>& customColours) = 0;
    // The print dialog; false when the user cancels.
    virtual bool SetUpPrinter(QWidget* parent, QPrinter& printer) = 0;
    // Asked right after a job on that printer closed: the print system's reason when it
    // refused the job, empty when it took it.
    virtual QString PrintJobRefusal(const QPrinter& printer) = 0;
};

// The real dialogs: QMessageBox and Qt's standard dialogs.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }

    Answer Message(BoxKind kind, const QString& text, BoxButtons buttons) override;
    void GeneralError(const QString& text) override;
    std::optional<std::vector<std::string>> OpenFiles(const OpenFilesRequest& request) override;
    std::optional<FontChoice> ChooseFont(QWidget* parent, const FontChoice& initial) override;
    std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial,
                                      const std::vector<QColor>& customColours) override;
    bool SetUpPrinter(QWidget* parent, QPrinter& printer) override;
    QString PrintJobRefusal(const QPrinter& printer) override;

  private:
    QWidget* owner_;
};
