// Message boxes with our German captions and buttons, and Qt's standard dialogs.
#include "ui/dialogs/dialogs.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>

#include "platform/utf8_text.h"
#include "ui/dialogs/font_choice_dialog.h"
#include "ui/print/print_job_check.h"
#include "ui/shared/colours.h"

namespace {
const char* const kCaptionWarning = "Warnung";
const char* const kCaptionError = "Fehler";
const char* const kCaptionInformation = "Informationen";
const char* const kCaptionConfirmation = "Bestätigung";

const char* const kButtonYes = "&Ja";
const char* const kButtonNo = "&Nein";
const char* const kButtonOk = "OK";
const char* const kButtonCancel = "Abbrechen";
// A folder that can never be created.
const char* const kNoSettingsFolder = "/dev/null";
// Room in a title bar besides the caption: the window menu and the buttons to minimise,
// maximise and close, with their margins.
constexpr int kTitleBarReservePx = 160;

QMessageBox::Icon IconOf(BoxKind kind) {
    switch (kind) {
    case BoxKind::Warning:
        return QMessageBox::Warning;
    case BoxKind::Error:
        return QMessageBox::Critical;
    case BoxKind::Information:
        return QMessageBox::Information;
    case BoxKind::Confirmation:
        return QMessageBox::Question;
    case BoxKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton StandardOf(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Cancel:
        break;
    }
    return QMessageBox::Cancel;
}

std::vector<Answer> AnswersOf(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::Ok:
        return {Answer::Ok};
    case BoxButtons::YesNo:
        return {Answer::Yes, Answer::No};
    case BoxButtons::OkCancel:
        return {Answer::Ok, Answer::Cancel};
    case BoxButtons::YesNoCancel:
        break;
    }
    return {Answer::Yes, Answer::No, Answer::Cancel};
}

// A window manager cuts the caption off where the box is narrower than it, as boxes with a
// short text are: such a box is made wide enough for its whole caption in a bold face.
void KeepCaptionWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    QFont captionFont = box.font();
    captionFont.setBold(true);
    const int width =
        QFontMetrics(captionFont).horizontalAdvance(box.windowTitle()) + kTitleBarReservePx;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QString CaptionOfButton(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return Utf8(kButtonOk);
    case Answer::Yes:
        return Utf8(kButtonYes);
    case Answer::No:
        return Utf8(kButtonNo);
    case Answer::Cancel:
        break;
    }
    return Utf8(kButtonCancel);
}

QString BoxCaption(BoxKind kind) {
    switch (kind) {
    case BoxKind::Warning:
        return Utf8(kCaptionWarning);
    case BoxKind::Error:
        return Utf8(kCaptionError);
    case BoxKind::Information:
        return Utf8(kCaptionInformation);
    case BoxKind::Confirmation:
        return Utf8(kCaptionConfirmation);
    case BoxKind::Plain:
        break;
    }
    return Utf8(kApplicationTitle);
}

QString GeneralErrorCaption() {
    return Utf8(kApplicationTitle);
}

QString DisplayLineBreaks(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            const QChar pairedWith = c == u'\n' ? u'\r' : u'\n';
            if (i + 1 < text.size() && text[i + 1] == pairedWith) {
                ++i;
            }
            shown += u'\n';
        } else {
            shown += c;
        }
    }
    return shown;
}

Answer EscapeAnswer(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::Ok:
        return Answer::Ok;
    case BoxButtons::YesNo:
        return Answer::No;
    case BoxButtons::OkCancel:
    case BoxButtons::YesNoCancel:
        break;
    }
    return Answer::Cancel;
}

Answer QtDialogs::Message(BoxKind kind, const QString& text, BoxButtons buttons) {
    QMessageBox box(IconOf(kind), BoxCaption(kind), DisplayLineBreaks(text), QMessageBox::NoButton,
                    owner_);
    box.setTextFormat(Qt::PlainText); // the texts carry names and field texts, never markup
    const std::vector<Answer> answers = AnswersOf(buttons);
    for (Answer answer : answers) {
        box.addButton(StandardOf(answer))->setText(CaptionOfButton(answer));
    }
    const bool hasOk = buttons == BoxButtons::Ok || buttons == BoxButtons::OkCancel;
    box.setDefaultButton(hasOk ? QMessageBox::Ok : QMessageBox::Yes);
    const Answer escape = EscapeAnswer(buttons);
    box.setEscapeButton(box.button(StandardOf(escape)));
    KeepCaptionWhole(box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (Answer answer : answers) {
        if (clicked != nullptr && clicked == box.button(StandardOf(answer))) {
            return answer;
        }
    }
    return escape;
}

void QtDialogs::GeneralError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, GeneralErrorCaption(), DisplayLineBreaks(text),
                    QMessageBox::Ok, owner_);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(Utf8(kButtonOk));
    KeepCaptionWhole(box);
    box.exec();
}

std::optional<std::vector<std::string>> QtDialogs::OpenFiles(const OpenFilesRequest& request) {
    return RunOpenFilesDialog(request);
}

std::optional<FontChoice> QtDialogs::ChooseFont(QWidget* parent, const FontChoice& initial) {
    return RunFontChoiceDialog(parent, initial);
}

std::optional<QColor> QtDialogs::ChooseColor(QWidget* parent, const QColor& initial,
                                             const std::vector<QColor>& customColours) {
    // Qt keeps the colour dialog's custom colours in a settings file of its own that every
    // Qt program shares. Ours are set afresh at each opening, so while the dialog lives that
    // file is pointed at a place that cannot be written: the program leaves no file behind
    // and the user's custom colours of other programs stay as they are.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromLatin1(kNoSettingsFolder));
    const auto restoreSettingsFolder = qScopeGuard([] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    });
    for (int slot = 0; slot < QColorDialog::customCount(); ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        const QColor colour = index < customColours.size() ? customColours[index] : QColor();
        // Qt shows an empty slot white.
        QColorDialog::setCustomColor(slot, colour.isValid() ? colour : kWhite);
    }
    const QColor colour = QColorDialog::getColor(initial, parent);
    if (!colour.isValid()) {
        return std::nullopt;
    }
    return colour;
}

bool QtDialogs::SetUpPrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

QString QtDialogs::PrintJobRefusal(const QPrinter& printer) {
    return CupsJobRefusal(printer);
}
