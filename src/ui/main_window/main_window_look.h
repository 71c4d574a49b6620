// The main window's design look: place, caption, hint, font, colours and first state of
// every control, kept in one table.
#pragma once

#include <string_view>

class TForm1;
class QWidget;

// Applies the table to the freshly created controls, before any handler is wired.
void ApplyDesignLook(TForm1& form);

// Sets a control's hint; CR LF pairs in the text show as line breaks.
void SetHint(QWidget* control, std::string_view utf8Text);

// Label4's caption: the side the skip count counts from.
inline constexpr char kDirectionFromLeft[] = ">Überspring links";
inline constexpr char kDirectionFromRight[] = "Überspring rechts <";
