// Number blocks from a fill pattern, the capacity check, and the rules of the two
// numbering fields (fill pattern box and start number field).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The number in decimal appended to the pattern, cut to the last (pattern length + 1)
// characters.
std::u32string MakeNumberBlock(std::u32string_view FillPattern, std::int32_t number);
// The same block appended to `out`.
void AppendNumberBlock(std::u32string& out, std::u32string_view FillPattern, std::int32_t number);

// True when the pattern has too few characters for the file count (given as the text of
// the count label): pattern length < digits - 1.
bool TooFewFillCharacters(std::u32string_view FillPattern, std::u32string_view fileCountText);

// Lines and boxes of the numbering checks. The texts here are UTF-8.
inline constexpr std::string_view kTooFewFillCharactersRunLine =
    " Nummerieren: Zuwenig Füllzeichen";
inline constexpr std::string_view kMoreFillCharactersLine = "Bitte mehr Füllzeichen eingeben";
// Information box of the quick preview after a mouse release.
inline constexpr std::string_view kTooFewFillCharactersMouseInfo =
    "Nummerieren !\n\rBitte mehr Füllzeichen eingeben\n\r die Dateianzahl ist zu gross ";
// Information box of the quick preview after a key release.
inline constexpr std::string_view kTooFewFillCharactersKeyInfo =
    "Bitte mehr Füllzeichen eingeben\n\r die Dateianzahl ist zu gross ";

// The fill pattern box (ComBoBox1): its entries, initial text and hint.
inline constexpr std::string_view kFillPatternEntries[] = {
    "0",     "00", "000", "0000", "00000", "000000", "X", "XX",    "XXX",      "XXXX",
    "XXXXX", "#",  "##",  "###",  "####",  "#####",  "1", "1234#", "##Hallo.",
};
inline constexpr std::string_view kInitialFillPattern = "00";
inline constexpr std::string_view kFillPatternHint =
    "Füllzeichen z.B. ,  AB   =   AB1, AB2.....  B10 , B11.,  100 , 101   bis 999";

// The start number field (Edit11): initial text, the text an empty field gets at the
// start of a run, and its hint.
inline constexpr std::string_view kInitialStartNumber = "1";
inline constexpr std::string_view kEmptyStartNumberReplacement = "1";
inline constexpr std::string_view kStartNumberHint = "Startnummer";

// ComBoBox1Change: a pattern longer than this is replaced at once.
inline constexpr std::size_t kMaxFillPatternLength = 25;
inline constexpr std::u32string_view kOverlongFillPatternReplacement = U"00000000000000000";

// The text the fill pattern box must get after a change of its text, or nothing when the
// text may stay.
std::optional<std::u32string> FillPatternAfterChange(std::u32string_view patternText);

// Edit11KeyPress: what happens to one character typed into the start number field.
inline constexpr char32_t kBackspaceKey = 8;
inline constexpr std::string_view kStartNumberWarningLine1 =
    " Prüfen Sie ob Startwert und Füllzeichen  ";
inline constexpr std::string_view kStartNumberWarningLine2 = " für alle Dateinamen reichen !!";

struct StartNumberKeyOutcome {
    bool Enter = false;       // the character goes into the field
    bool ClearErrors = false; // the error window (ListBox3) is emptied first
    bool AddWarnings = false; // then the two warning lines are added to it
};

// `textBefore` is the field's text before the character is entered.
StartNumberKeyOutcome StartNumberKeyPress(char32_t key, std::u32string_view textBefore,
                                          std::u32string_view FillPattern);

// The running number of a run goes up only after a file whose name changes; a file that
// keeps its name does not use up a number. It stops at the largest value instead of
// wrapping round.
std::int32_t NextRunningNumber(std::int32_t runningNumber, std::u32string_view oldName,
                               std::u32string_view newName);
