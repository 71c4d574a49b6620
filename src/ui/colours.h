// The colours the window's handlers paint with, and the two ways they paint: the
// background of a label, and the entry area of a field.
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

inline const QColor kLime(0, 255, 0);
inline const QColor kRed(255, 0, 0);
inline const QColor kSilver(192, 192, 192);
inline const QColor kLightGreen(74, 255, 120);
inline const QColor kGreen(0, 128, 0);

// The desktop's tool-tip background.
inline QColor ToolTipYellow() {
    return QApplication::palette().color(QPalette::ToolTipBase);
}

// A label (or panel) drawn on a background of its own.
inline void SetLabelBackground(QWidget* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

// The entry area of an entry field or combo box.
inline void SetFieldBackground(QWidget* field, const QColor& colour) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, colour);
    if (field->inherits("QComboBox")) {
        palette.setColor(QPalette::Button, colour);
    }
    field->setPalette(palette);
}
