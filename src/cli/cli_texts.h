// The texts morvelan-cli prints, in German like the window's.
#pragma once

#include <string_view>

inline constexpr std::string_view kProgramName = "morvelan-cli";

// What Load writes into the skip field; the command line starts from it too.
inline constexpr std::string_view kSkipCountAfterLoad = "04";

// Usage errors; most are followed by the option or word concerned.
inline constexpr std::string_view kUnknownOption = "unbekannte Option: ";
inline constexpr std::string_view kAmbiguousOption = "mehrdeutige Option: ";
inline constexpr std::string_view kNoValueAllowed = "diese Option nimmt keinen Wert: ";
inline constexpr std::string_view kMissingValue = "dieser Option fehlt ihr Wert: ";
inline constexpr std::string_view kUnknownCommand =
    "unbekannter Befehl (test, rename, back oder protocol): ";
inline constexpr std::string_view kNoCommand =
    "kein Befehl angegeben (test, rename, back oder protocol)";
inline constexpr std::string_view kOptionNotForCommand = "diese Option gilt nicht für den Befehl: ";
inline constexpr std::string_view kOneFolderOnly = "nur ein Ordner kann angegeben werden";
inline constexpr std::string_view kDryRunAsksNothing =
    "--dry-run ändert nichts und fragt nichts: --yes passt nicht dazu";
inline constexpr std::string_view kNumberExcludes =
    "Nummerieren schließt Löschen, Einfügen, Schlüsselwort und Ersetzen aus: --number und ";
// "--skip: „4x“ ist keine ganze Zahl ..."
inline constexpr std::string_view kNotAWholeNumber =
    " ist keine ganze Zahl (-2147483648 bis 2147483647)";
inline constexpr std::string_view kNotAStartNumber =
    " ist keine Startnummer (nur Ziffern, 0 bis 2147483647)";
inline constexpr std::string_view kReplaceNeedsSearch =
    "--replace braucht --search: ohne Suchwort gibt es nichts zu ersetzen";
inline constexpr std::string_view kKeywordCaseNeedsKeyword = "--keyword-any-case braucht --keyword";
inline constexpr std::string_view kSearchCaseNeedsSearch = "--search-any-case braucht --search";
inline constexpr std::string_view kFillNeedsNumber = "--fill gilt nur mit --number";
inline constexpr std::string_view kFillTooLong = "das Füllmuster hat höchstens 25 Zeichen";
inline constexpr std::string_view kOneSourceOfFiles =
    "Dateien entweder als Argumente, mit --null oder mit --all angeben, nicht zugleich";
inline constexpr std::string_view kFileMissing = "Datei nicht gefunden: ";
inline constexpr std::string_view kNotOneFolder = "alle Dateien müssen in einem Ordner liegen: ";
inline constexpr std::string_view kFolderUnreadable = "Ordner nicht lesbar: ";
inline constexpr std::string_view kFolderSkipped = "Ordner übersprungen: ";
inline constexpr std::string_view kNoTerminal =
    "keine Rückfrage möglich (kein Terminal): mit --yes bestätigen";
// The window's warning when replace is on together with insert or delete.
inline constexpr std::string_view kReplaceWarning =
    "Suchwort ersetzen und Zeichen ab Cursor einfügen oder löschen kann unbeabsichtigte Namen "
    "ergeben !";

// Lines of test and rename.
// After "Name zu kurz": "(die Vorgabe --skip 4 braucht 4 Zeichen; ein anderes --skip N
// ändert das)", or "(--skip 2 und --delete 3 brauchen 5 Zeichen; ein anderes --skip N oder
// --delete N ändert das)".
inline constexpr std::string_view kTooShortStart = "(";
inline constexpr std::string_view kTooShortDefault = "die Vorgabe ";
inline constexpr std::string_view kTooShortSkip = "--skip ";
inline constexpr std::string_view kTooShortDelete = " und --delete ";
inline constexpr std::string_view kTooShortNeedsOne = " braucht ";
inline constexpr std::string_view kTooShortNeedsTwo = " brauchen ";
inline constexpr std::string_view kTooShortCharacters = " Zeichen; ein anderes --skip N";
inline constexpr std::string_view kTooShortOrDelete = " oder --delete N";
inline constexpr std::string_view kTooShortEnd = " ändert das)";
inline constexpr std::string_view kPairArrow = " → ";
inline constexpr std::string_view kHintLabel = "Hinweis: ";
inline constexpr std::string_view kNothingRenamed = "Es wurde keine Datei umbenannt.";
inline constexpr std::string_view kOneFile = " Datei";
inline constexpr std::string_view kFiles = " Dateien";
inline constexpr std::string_view kRenameQuestionEnd = " umbenennen? [j/N] ";
inline constexpr std::string_view kRenamedSummary = " von ";
inline constexpr std::string_view kRenamedSummaryEnd = " umbenannt";
inline constexpr std::string_view kFailedSummary = ", Fehler: ";
inline constexpr std::string_view kProtocolSummary = "Protokoll: ";
inline constexpr std::string_view kNoProtocolSummary =
    "Rename ohne Re-Protokoll ausgeführt: die Namen lassen sich nicht zurückbenennen";
inline constexpr std::string_view kInterruptName = "Strg+C";
inline constexpr std::string_view kTerminateName = "SIGTERM";
// "Abgebrochen (Strg+C): nichts wurde geändert"
inline constexpr std::string_view kStoppedBeforeChange = "Abgebrochen (";
inline constexpr std::string_view kStoppedBeforeChangeEnd = "): nichts wurde geändert";
// "Abgebrochen (Strg+C) nach der laufenden Datei; bearbeitet: 12"
inline constexpr std::string_view kStopped = "Abgebrochen (";
inline constexpr std::string_view kStoppedEnd = ") nach der laufenden Datei; bearbeitet: ";

// Lines of back and protocol.
inline constexpr std::string_view kNoProtocolInFolder =
    "  Es befindet sich kein Protokoll im Verz. ";
inline constexpr std::string_view kBackQuestion = "Die Dateinamen aus dem Protokoll ";
inline constexpr std::string_view kBackQuestionEnd = " zurückbenennen? [j/N] ";
inline constexpr std::string_view kRestoredMark = "zurückbenannt";
inline constexpr std::string_view kWouldRestoreMark = "wird zurückbenannt";
inline constexpr std::string_view kFailedMark = "FEHLER: ";
// Said once instead of a line for each run's heading pair.
inline constexpr std::string_view kHeadingPairsPassed =
    "Hinweis: die Überschriftzeilen der Durchgänge sind keine Dateinamen und bleiben, wie "
    "sie sind.";
inline constexpr std::string_view kBackSummaryStart = "Paare zurückbenannt: ";
inline constexpr std::string_view kDryBackSummaryStart = "Paare, die zurückbenannt würden: ";
inline constexpr std::string_view kBackSummaryFailed = ", nicht: ";
// Pairs a killed run never reached (or a stopped back gave back already): counted, not
// listed, and no failure.
inline constexpr std::string_view kBackSummaryNotReached = ", nicht erreicht: ";
inline constexpr std::string_view kNothingToUndo = "Das Protokoll verzeichnet keinen Durchgang.";
inline constexpr std::string_view kNewestRunRemoved =
    "Der neueste Durchgang ist aus dem Protokoll entfernt; ältere bleiben zurückbenennbar.";
inline constexpr std::string_view kNewestRunKept =
    "Der neueste Durchgang bleibt mit den Paaren, die nicht zurückbenannt wurden, im Protokoll; "
    "ein weiteres back --last versucht sie erneut.";
inline constexpr std::string_view kProtocolNotRewritten =
    "Das Protokoll konnte nicht umgeschrieben werden und hält alle Zeilen: ";
// "Abgebrochen (Strg+C); das Protokoll bleibt, ..."
inline constexpr std::string_view kBackStopped = "Abgebrochen (";
inline constexpr std::string_view kBackStoppedEnd =
    "); das Protokoll bleibt, ein weiteres back benennt den Rest zurück.";
inline constexpr std::string_view kCancelled = " ReName abgebrochen ";
inline constexpr std::string_view kOutputFailed = "Die Ausgabe konnte nicht geschrieben werden: ";

// JSON status words.
inline constexpr std::string_view kJsonUnchanged = "unverändert";
inline constexpr std::string_view kJsonPlanned = "geplant";
inline constexpr std::string_view kJsonRenamed = "umbenannt";
inline constexpr std::string_view kJsonFailed = "fehler";
inline constexpr std::string_view kJsonNotReached = "nicht erreicht";
// Renamed, then given its old name back when the run (with --chains) was taken back.
inline constexpr std::string_view kJsonTakenBack = "zurückgenommen";
inline constexpr std::string_view kJsonRestored = "zurückbenannt";
inline constexpr std::string_view kJsonWouldRestore = "würde zurückbenannt";
inline constexpr std::string_view kJsonHeading = "überschrift";
