// What every window of the program draws alike: the program's icon and the fonts standing
// in for the design's families. The standard colours are in colours.h.
#pragma once

#include <QFont>
#include <QIcon>

// The design's font height for a control without a size of its own.
inline constexpr int kDesignFontPx = 11;

// The program's icon in every size drawn for it (compiled in from data/icons).
QIcon ProgramIcon();

// The fonts standing in for the design's families: the desktop's sans font for
// "MS Sans Serif" and "Arial", a fixed-pitch font for "Courier".
QFont SansFont(int pixelSize);
QFont FixedFont(int pixelSize);
