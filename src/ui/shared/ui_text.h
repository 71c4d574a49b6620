// The program's UTF-8 texts (messages, captions, the engine's named texts) as Qt strings,
// and fields written by the program.
#pragma once

#include <QLineEdit>
#include <QString>

#include "platform/utf8_text.h"

// The text shown for a failure that carries no text of its own.
inline constexpr char kUnknownFailure[] = "Unbekannter Fehler";

// Writes a field as the platform's own fields are written: the caret goes to the start, so
// the field shows the beginning of a text longer than itself.
inline void WriteField(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setCursorPosition(0);
}
