// The protocol file kept in the folder of the loaded files: its name, the rename block
// written after each Rename run, the rename-back block, and reading its lines.
// Literals are UTF-8, names are raw bytes, every line ends with CR LF.
#pragma once

#include <string>
#include <vector>

class Clock;

inline constexpr char ProtocolFileName[] = "Morvelan.KQ";

// Folder of the first loaded file (with its '/'; empty before any load) + the name.
std::string ProtocolPath(const std::string& selectedPath);

// "°°°  Protokoll  >  > > > > >>> ERSTELLT AM " + short date + " UHRZEIT " + long time
std::string ProtocolHeading(Clock& clock);

// Appends heading, signature line and every row (old, new, old, new, ...), creating the
// file when missing; flushed to disk before it returns. Throws IoError on any failure.
void WriteRenameProtocol(const std::string& folder, const std::vector<std::string>& rows,
                         Clock& clock);

// Appends the two lines of a rename-back block (heading, rename-back line) to the file,
// which must exist. Throws IoError on any failure.
void AppendRenameBackBlock(const std::string& protocolPath, Clock& clock);

// Every line of the file, without its line end, bytes as they are. Throws IoError.
std::vector<std::string> ReadProtocolLines(const std::string& protocolPath);
