// Names on a terminal. A file name may hold anything but '/' and NUL: escape sequences
// that retitle or clear the terminal, bidi controls that reorder a line, line breaks, bytes
// that are no UTF-8, or the arrow that separates a pair. Such a name is written in the
// quoting of GNU ls for a terminal (shell-escape): single quotes, and $'...' with C escapes
// or octal bytes for what cannot be shown, so that the line shows every byte and a shell
// reads it back as the same name. Every other name is written as it is.
#pragma once

#include <string>
#include <string_view>

// The name as the terminal shows it: unchanged, or quoted when it needs to be.
std::string TerminalName(std::string_view bytes);

// A message of a lower layer that may hold a path: every character a name would show
// escaped is written as its escape (\033, \377), line feeds stay.
std::string TerminalMessage(std::string_view bytes);
