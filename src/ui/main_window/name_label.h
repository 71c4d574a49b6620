// Labels that show a name: their text shows the name with its bidirectional controls made
// visible, while the name itself stays with the label for what the program does with it.
#pragma once

#include <QLabel>
#include <QString>
#include <QVariant>

#include "platform/shown_name.h"

inline constexpr char kShownNameProperty[] = "morvelanName";

inline void ShowNameInLabel(QLabel* label, const QString& name) {
    label->setProperty(kShownNameProperty, name);
    label->setText(ShownText(name));
}

// The name the label shows; once its text was set otherwise (cleared, say), that text.
inline QString NameInLabel(const QLabel* label) {
    const QString name = label->property(kShownNameProperty).toString();
    return label->text() == ShownText(name) ? name : label->text();
}
