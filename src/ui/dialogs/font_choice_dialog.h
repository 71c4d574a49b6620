// The font dialog of "Schrift": Qt's font choice (face, style, size, strike-out and
// underline) and a choice of the sixteen standard colours for the text, in one dialog.
#pragma once

#include <QDialog>
#include <optional>

#include "ui/dialogs/dialogs.h"

class QComboBox;
class QFontDialog;

// The sixteen standard colours in their usual order, black to white.
inline constexpr int kStandardColourCount = 16;
QColor StandardColour(int index);

class FontChoiceDialog : public QDialog {
    Q_OBJECT
  public:
    FontChoiceDialog(QWidget* parent, const FontChoice& initial);

    // The font and colour chosen now. A face the user did not change keeps the name it
    // came with, also one that is not installed here and shows in a stand-in.
    FontChoice Choice() const;

    QFontDialog* Fonts() const { return fonts_; }
    QComboBox* Colours() const { return colours_; }

  private:
    QFontDialog* fonts_;
    QComboBox* colours_;
    QString initialFace_;
    QString shownFace_; // the family the font choice showed for the initial face
};

// Shows the dialog; nothing when the user cancels.
std::optional<FontChoice> RunFontChoiceDialog(QWidget* parent, const FontChoice& initial);
