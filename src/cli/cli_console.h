// The terminal side of morvelan-cli: writing lines as bytes, notes on standard error, the
// one question before a change, and Ctrl+C, which stops a run after the current file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/pacer.h"

// Writes bytes and a line feed to standard output (buffered).
void PrintLine(std::string_view bytes);
// Writes "morvelan-cli: " + text to standard error.
void PrintNote(std::string_view text);

// A window text for a terminal: its "\n\r" and "\r\n" breaks become plain line feeds,
// and whatever else a terminal would act on is written escaped (TerminalMessage).
std::string TerminalText(std::string_view text);

enum class Confirmation { Yes, No, NoTerminal };
// Asks on the controlling terminal (not standard input, which may carry names).
Confirmation AskOnTerminal(std::string_view question);

// Asks unless `yes`; the exit code when the answer, or the lack of a terminal, ends the
// command (the reason printed), nothing when it goes on.
std::optional<int> AskUnlessYes(bool yes, const std::string& question);

// From now on Ctrl+C or SIGTERM ends the command at once with exit code 3 and a note that
// names the signal, as long as nothing has been changed: while the files are read and
// tested, and while the question waits for its answer.
void CatchInterrupts();
// From now on a signal only sets a flag that the runs ask after every file. Returns the
// signal that came before (0: none); the caller must then change nothing and end.
int StopAfterCurrentFile();
// The signal that asked to stop (0: none).
int InterruptRequested();
// How the messages name a signal: "Strg+C" or "SIGTERM".
std::string_view SignalName(int signal);
// The note of a command that a signal ended before it changed anything.
std::string StoppedBeforeChange(int signal);

// A terminal run has no window to keep painted: no pauses, no beeps.
class SilentPacer : public Pacer {
  public:
    void Pause(int) override {}
    void Beep() override {}
    void ProcessEvents() override {}
};
