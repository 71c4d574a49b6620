// Output, the terminal question and the interrupt flag.
#include "cli/cli_console.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "cli/cli_exit.h"
#include "cli/cli_texts.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
    interrupted = 1;
}

constexpr char kTerminal[] = "/dev/tty";
constexpr std::size_t kAnswerSize = 64;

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

void PrintNote(std::string_view text) {
    std::fflush(stdout);
    std::string line(kProgramName);
    line += ": ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string TerminalText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '\n' || c == '\r') && i + 1 < text.size() &&
            (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c) {
            out += '\n';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

Confirmation AskOnTerminal(std::string_view question) {
    const int fd = ::open(kTerminal, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return Confirmation::NoTerminal;
    }
    std::fflush(stdout);
    if (::write(fd, question.data(), question.size()) < 0) {
        ::close(fd);
        return Confirmation::NoTerminal;
    }
    char answer[kAnswerSize];
    const ssize_t got = ::read(fd, answer, sizeof answer);
    ::close(fd);
    if (got <= 0) {
        return Confirmation::No;
    }
    return IsYes(std::string_view(answer, static_cast<std::size_t>(got))) ? Confirmation::Yes
                                                                          : Confirmation::No;
}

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

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

bool InterruptRequested() {
    return interrupted != 0;
}
