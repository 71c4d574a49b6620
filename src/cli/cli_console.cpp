// Output, the terminal question and the interrupt flag.
#include "cli/cli_console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "cli/cli_exit.h"
#include "cli/cli_texts.h"
#include "cli/terminal_names.h"

namespace {

// The signal that asked to stop (0: none yet).
volatile std::sig_atomic_t interrupted = 0;
// Until the run may change anything, a signal ends the command at once.
volatile std::sig_atomic_t stopAtOnce = 0;
// The question is on the terminal: the terminal's echo of ^C stands after it.
volatile std::sig_atomic_t asking = 0;

// Made before the handler is installed, so the handler only writes them.
std::string interruptNote;
std::string terminateNote;

// Loops until every byte is out, retrying a write that a signal interrupted (EINTR) and giving up
// quietly on any other failure or a zero-byte write. It uses the raw write call rather than stdio
// so that the signal handler can call it.
void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The signal is always recorded. The handler exits only while stopAtOnce is set. If the question
// is on the screen, it first writes a line feed so the note does not follow the echoed ^C. _exit
// skips the stdio flush, so buffered output is dropped.
extern "C" void OnInterrupt(int signal) {
    interrupted = signal;
    if (stopAtOnce != 0) {
        const std::string& note = signal == SIGINT ? interruptNote : terminateNote;
        if (asking != 0) {
            WriteAll(STDERR_FILENO, "\n", 1);
        }
        WriteAll(STDERR_FILENO, note.data(), note.size());
        ::_exit(kExitSomeFailed);
    }
}

// For text "x", the line is kProgramName, then ": x", then a line feed.
std::string NoteLine(std::string_view text) {
    std::string line(kProgramName);
    line += ": ";
    line += text;
    line += '\n';
    return line;
}

constexpr char kTerminal[] = "/dev/tty";
constexpr std::size_t kAnswerSize = 64;

// Only trailing line feeds, carriage returns and spaces are stripped. So "ja\r\n" is yes, but " j"
// with a leading space is no.
bool IsYes(std::string_view answer) {
    while (!answer.empty() &&
           (answer.back() == '\n' || answer.back() == '\r' || answer.back() == ' ')) {
        answer.remove_suffix(1);
    }
    return answer == "j" || answer == "J" || answer == "ja" || answer == "Ja" || answer == "y" ||
           answer == "Y";
}

} // namespace

void PrintLine(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

// Flushing standard output first keeps a note after the lines printed before it when both streams
// reach the same terminal.
void PrintNote(std::string_view text) {
    std::fflush(stdout);
    const std::string line = NoteLine(text);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string TerminalText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only a pair of different break characters collapses into one: "\r\n" and "\n\r" become
        // "\n". "\n\n" stays two breaks, and a lone "\r" is left for TerminalMessage.
        if ((c == '\n' || c == '\r') && i + 1 < text.size() &&
            (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c) {
            out += '\n';
            ++i;
        } else {
            out += c;
        }
    }
    return TerminalMessage(out);
}

Confirmation AskOnTerminal(std::string_view question) {
    // O_NOCTTY keeps the opening from making this the controlling terminal of a process that has
    // none.
    const int fd = ::open(kTerminal, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return Confirmation::NoTerminal;
    }
    std::fflush(stdout);
    // This is set before the question is written, so a signal during the write or the wait still
    // gets the extra line feed.
    asking = 1;
    if (::write(fd, question.data(), question.size()) < 0) {
        asking = 0;
        ::close(fd);
        return Confirmation::NoTerminal;
    }
    char answer[kAnswerSize];
    // A single read is made. End of input or any read error, an interrupted one included, counts
    // as no.
    const ssize_t got = ::read(fd, answer, sizeof answer);
    asking = 0;
    ::close(fd);
    if (got <= 0) {
        return Confirmation::No;
    }
    return IsYes(std::string_view(answer, static_cast<std::size_t>(got))) ? Confirmation::Yes
                                                                          : Confirmation::No;
}

// Returns nothing to go on (with `yes` or a yes answer), kExitUsage without a terminal, or
// kExitFaultsOrNothing after printing kCancelled.
std::optional<int> AskUnlessYes(bool yes, const std::string& question) {
    if (yes) {
        return std::nullopt;
    }
    switch (AskOnTerminal(question)) {
    case Confirmation::Yes:
        return std::nullopt;
    case Confirmation::NoTerminal:
        PrintNote(kNoTerminal);
        return kExitUsage;
    case Confirmation::No:
        break;
    }
    PrintLine(kCancelled);
    return kExitFaultsOrNothing;
}

std::string_view SignalName(int signal) {
    return signal == SIGINT ? kInterruptName : kTerminateName;
}

std::string StoppedBeforeChange(int signal) {
    std::string text(kStoppedBeforeChange);
    text += SignalName(signal);
    text += kStoppedBeforeChangeEnd;
    return text;
}

void CatchInterrupts() {
    interruptNote = NoteLine(StoppedBeforeChange(SIGINT));
    terminateNote = NoteLine(StoppedBeforeChange(SIGTERM));
    stopAtOnce = 1;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

// stopAtOnce is cleared before the flag is read. A signal before the clearing ends the process,
// and one after it is returned here or seen later by InterruptRequested.
int StopAfterCurrentFile() {
    stopAtOnce = 0;
    return interrupted;
}

int InterruptRequested() {
    return interrupted;
}
