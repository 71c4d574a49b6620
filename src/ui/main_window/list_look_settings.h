// The settings file that keeps the look of the name list and the protocol list: where it
// lies, its sections and keys with their defaults, and how its numbers become colours and
// fonts.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

// "Morvelan.ini" in the user's configuration folder, built afresh for every read and write.
std::string SettingsPath();

// The name list's section, and the protocol list's under the two spellings it is read and
// written with (one section, as names match without regard to case).
inline constexpr std::string_view kNameListSection = "Section";
inline constexpr std::string_view kProtocolFontSection = "ReBox";
inline constexpr std::string_view kProtocolBackgroundSection = "Rebox";
// The font choice writes the protocol list under this spelling, the colour choice under
// the other one.
inline constexpr std::string_view kProtocolFontWriteSection = "Rebox";
inline constexpr std::string_view kProtocolColourWriteSection = "ReBox";

inline constexpr std::string_view kKeyName = "Name";
inline constexpr std::string_view kKeyColor = "Color";
inline constexpr std::string_view kKeyHoch = "Hoch";
inline constexpr std::string_view kKeySize = "Size";
inline constexpr std::string_view kKeyColorBox = "ColorBox";

inline constexpr std::string_view kDesignFace = "MS Sans Serif";
inline constexpr int kDefaultFontColour = 16777215; // white
inline constexpr int kDefaultHoch = 11;
inline constexpr int kDefaultSize = 8;
inline constexpr int kDefaultBackground = 8421440;
// Stored face names are cut to this many characters.
inline constexpr int kMaxFaceLength = 31;

// Colour numbers are 0x00BBGGRR in signed decimal.
QColor ColourFromNumber(int number);
int NumberFromColour(const QColor& colour);

// The family that shows a stored face: the face itself where it is installed or is one of
// the generic families "Monospace", "Sans Serif" and "Serif", else (and always for the
// design face) the family the window uses for its design face.
QString ShownFamily(const QString& face);
// A stored face as read: cut to its first 31 characters.
QString StoredFace(std::string_view value);

// A stored height in pixels (negative: character height, positive: cell height) and a
// stored size in points, applied to a font; 0 leaves the font as it is.
void ApplyHoch(QFont& font, int hoch);
void ApplySize(QFont& font, int size, int dotsPerInch);
// The size in whole points and the negative character height in pixels that a font is
// written with at this resolution.
int PointsOf(const QFont& font, int dotsPerInch);
int HochOf(const QFont& font, int dotsPerInch);

// Writes one key; a refused write fails with "In %s kann nicht geschrieben werden" and the
// settings path.
void WriteSetting(std::string_view section, std::string_view key, const std::string& value);
