// Failures that end a handler and reach the general error box. The text is UTF-8 and is
// shown exactly as it stands.
#pragma once

#include <stdexcept>
#include <string>

class Failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An I/O failure, carrying the system's error number and the text the user sees.
class IoError : public Failure {
  public:
    explicit IoError(int errorNumber);
    int ErrorNumber() const { return errorNumber_; }

  private:
    int errorNumber_;
};

// The message text for a system error number, in the program's own wording:
// "Datei nicht gefunden", ..., otherwise "E/A-Fehler %d".
std::string IoErrorText(int errorNumber);

// The system's reason for a failed operation on a name, in the program's own wording where
// it has one ("Datei existiert bereits", "Dateiname zu lang", ...), otherwise
// "E/A-Fehler %d" with the system's own text for the number after it.
std::string ReasonText(int errorNumber);
