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

// A window text for a terminal: its "\n\r" and "\r\n" breaks become plain line feeds.
std::string TerminalText(std::string_view text);

enum class Confirmation { Yes, No, NoTerminal };
// Asks on the controlling terminal (not standard input, which may carry names).
Confirmation AskOnTerminal(std::string_view question);

// Asks unless `yes`; the exit code when the answer, or the lack of a terminal, ends the
// command (the reason printed), nothing when it goes on.
std::optional<int> AskUnlessYes(bool yes, const std::string& question);

// From now on Ctrl+C (and SIGTERM) only sets a flag that the runs ask after every file.
void CatchInterrupts();
bool InterruptRequested();

// A terminal run has no window to keep painted: no pauses, no beeps.
class SilentPacer : public Pacer {
  public:
    void Pause(int) override {}
    void Beep() override {}
    void ProcessEvents() override {}
};
