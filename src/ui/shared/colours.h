// The colours the windows are drawn in, and the ways a control is painted: the background
// of a label, the entry area of a field, the text of a field, every text of a control.
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

// The sixteen standard colours.
inline constexpr QColor kBlack(0, 0, 0);
inline constexpr QColor kMaroon(128, 0, 0);
inline constexpr QColor kGreen(0, 128, 0);
inline constexpr QColor kOlive(128, 128, 0);
inline constexpr QColor kNavy(0, 0, 128);
inline constexpr QColor kPurple(128, 0, 128);
inline constexpr QColor kTeal(0, 128, 128);
inline constexpr QColor kGrey(128, 128, 128);
inline constexpr QColor kSilver(192, 192, 192);
inline constexpr QColor kRed(255, 0, 0);
inline constexpr QColor kLime(0, 255, 0);
inline constexpr QColor kYellow(255, 255, 0);
inline constexpr QColor kBlue(0, 0, 255);
inline constexpr QColor kFuchsia(255, 0, 255);
inline constexpr QColor kAqua(0, 255, 255);
inline constexpr QColor kWhite(255, 255, 255);
// An option field that is switched on.
inline constexpr QColor kLightGreen(74, 255, 120);
// The main window's background, and the text of its disabled controls.
inline constexpr QColor kWindowBackground(215, 215, 215);
inline constexpr QColor kDisabledText = kGrey;
// The open-file dialog's problem line.
inline constexpr QColor kDarkRed(0xB0, 0x00, 0x00);

// The desktop's tool-tip background.
inline QColor ToolTipYellow() {
    return QApplication::palette().color(QPalette::ToolTipBase);
}

// The desktop's light edge of a raised 3-D frame.
inline QColor Light3D() {
    return QApplication::palette().color(QPalette::Light);
}

// A label (or panel) drawn on a background of its own.
inline void SetLabelBackground(QWidget* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

// The entry area of an entry field, list or combo box.
inline void SetFieldBackground(QWidget* field, const QColor& colour) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, colour);
    if (field->inherits("QComboBox")) {
        palette.setColor(QPalette::Button, colour);
    }
    field->setPalette(palette);
}

// The text in the entry area of an entry field or list, while the window is active or not.
inline void SetFieldTextColour(QWidget* field, const QColor& colour) {
    QPalette palette = field->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, colour);
    }
    field->setPalette(palette);
}

// Every text of a control (caption, entry text, button text), while the window is active
// or not.
inline void SetControlTextColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::Text, colour);
        palette.setColor(group, QPalette::ButtonText, colour);
    }
    control->setPalette(palette);
}
