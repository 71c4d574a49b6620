// The status texts of a TEST or Rename run, and what a Rename says when the protocol cannot
// be written first. The window shows them in its status label and message boxes; the
// command line prints them.
#pragma once

#include <string_view>

inline constexpr std::string_view kNoFaultsStatus = " Ohne Fehler  ";
inline constexpr std::string_view kFaultsStatus = "   Fehler   ";
inline constexpr std::string_view kFaultsBeforeRenameStatus = " FEHLER ";
inline constexpr std::string_view kRenameCancelledStatus = " ReName abgebrochen ";
inline constexpr std::string_view kRenamingStatus = " Ohne Fehler ";
inline constexpr std::string_view kRenameFailedStatus = " Fehler beim Umbenennen";

// The protocol could not be written before the first rename: the failure's text, then
// start, the protocol's path, end. Nothing was renamed.
inline constexpr std::string_view kProtocolNotWrittenStart = "\n\r\n\r Das Protokoll ";
inline constexpr std::string_view kProtocolNotWrittenEnd =
    " konnte nicht geschrieben werden. \n\r\n\r Es wurde keine Datei umbenannt. ";
