// The font dialog with its colour choice.
#include "ui/dialogs/font_choice_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/shared/colours.h"
#include "ui/shared/ui_text.h"

namespace {
const char* const kTitle = "Schriftart";
const char* const kColourLabel = "&Farbe:";
const char* const kOtherColour = "Benutzerdefiniert";
constexpr int kSwatchSize = 14;
// Room in a row of the open colour list besides the swatch and the name: the check column and
// the margins.
constexpr int kListRowRoomPx = 64;

const struct {
    QColor colour;
    const char* name;
} kStandardColours[kStandardColourCount] = {
    {kBlack, "Schwarz"},   {kMaroon, "Kastanienbraun"},
    {kGreen, "Grün"},      {kOlive, "Olivgrün"},
    {kNavy, "Marineblau"}, {kPurple, "Violett"},
    {kTeal, "Blaugrün"},   {kGrey, "Grau"},
    {kSilver, "Silber"},   {kRed, "Rot"},
    {kLime, "Hellgrün"},   {kYellow, "Gelb"},
    {kBlue, "Blau"},       {kFuchsia, "Fuchsie"},
    {kAqua, "Aquamarin"},  {kWhite, "Weiß"},
};

QIcon Swatch(const QColor& colour) {
    QPixmap swatch(kSwatchSize, kSwatchSize);
    swatch.fill(colour);
    return QIcon(swatch);
}
} // namespace

QColor StandardColour(int index) {
    return kStandardColours[index].colour;
}

FontChoiceDialog::FontChoiceDialog(QWidget* parent, const FontChoice& initial)
    : QDialog(parent), initialFace_(initial.font.family()) {
    setObjectName(QStringLiteral("FontDialog1"));
    setWindowTitle(Utf8(kTitle));

    // Qt's font choice, without buttons of its own, lives inside this dialog.
    fonts_ = new QFontDialog(this);
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts_->setSizeGripEnabled(false);
    fonts_->setCurrentFont(initial.font);
    shownFace_ = fonts_->currentFont().family();
    // Escape in the font choice cancels the whole dialog.
    connect(fonts_, &QDialog::rejected, this, &QDialog::reject);
    connect(fonts_, &QDialog::accepted, this, &QDialog::accept);

    colours_ = new QComboBox(this);
    colours_->setObjectName(QStringLiteral("FontColour"));
    int current = -1;
    for (int i = 0; i < kStandardColourCount; ++i) {
        const QColor colour = StandardColour(i);
        colours_->addItem(Swatch(colour), Utf8(kStandardColours[i].name), colour);
        if (colour.rgb() == initial.colour.rgb()) {
            current = i;
        }
    }
    if (current < 0) {
        colours_->addItem(Swatch(initial.colour), Utf8(kOtherColour), initial.colour);
        current = kStandardColourCount;
    }
    colours_->setCurrentIndex(current);
    // The open list is as wide as the box, and its rows draw a name with more room around it
    // than the box does: the box is made wide enough for the longest name in the list.
    int widestName = 0;
    for (int i = 0; i < colours_->count(); ++i) {
        widestName =
            std::max(widestName, colours_->fontMetrics().horizontalAdvance(colours_->itemText(i)));
    }
    colours_->setMinimumWidth(widestName + colours_->iconSize().width() + kListRowRoomPx);

    auto* colourLabel = new QLabel(Utf8(kColourLabel), this);
    colourLabel->setBuddy(colours_);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(colours_);
    colourRow->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(CaptionOfButton(Answer::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(CaptionOfButton(Answer::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
}

FontChoice FontChoiceDialog::Choice() const {
    QFont font = fonts_->currentFont();
    if (font.family() == shownFace_) {
        font.setFamily(initialFace_);
    }
    return FontChoice{font, colours_->currentData().value<QColor>()};
}

std::optional<FontChoice> RunFontChoiceDialog(QWidget* parent, const FontChoice& initial) {
    FontChoiceDialog dialog(parent, initial);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Choice();
}
