// The program file and its documentation: it needs no window system, its manual page reads
// without a warning, and --help names every option and exit code scripts rely on and fits a
// terminal.
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "cli/cli_process.h"

namespace {

// Runs the command through the shell and returns only its standard output; pclose is the deleter,
// so the shell is always waited for. Returns an empty string if popen fails.
std::string OutputOf(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    if (!pipe) {
        return out;
    }
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
        out.append(buffer.data(), n);
    }
    return out;
}

// command -v prints something only when the shell can find the program, so any output means it is
// installed.
bool Found(const std::string& program) {
    return OutputOf("command -v " + program).size() > 0;
}

// readelf -d lists the libraries the binary needs. It must need Qt6Core and none of the graphics,
// widget, network or printing libraries.
TEST(CliProgram, NeedsQtCoreOnly) {
    if (!Found("readelf")) {
        GTEST_SKIP() << "readelf is not installed";
    }
    const std::string needed = OutputOf(std::string("readelf -d '") + MORVELAN_CLI + "'");
    EXPECT_NE(needed.find("libQt6Core"), std::string::npos) << needed;
    for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6Network", "libcups"}) {
        EXPECT_EQ(needed.find(library), std::string::npos) << library;
    }
}

// The order "2>&1 >/dev/null" points standard error at the pipe first and only then discards
// standard output, so only man's warnings are captured. LC_ALL fixes the locale the page is read
// in.
TEST(CliProgram, ManualPageReadsWithoutWarnings) {
    if (!Found("man")) {
        GTEST_SKIP() << "man is not installed";
    }
    const std::string warnings = OutputOf(std::string("LC_ALL=C.UTF-8 man --warnings -l '") +
                                          MORVELAN_CLI_MANPAGE + "' 2>&1 >/dev/null");
    EXPECT_EQ(warnings, "");
}

TEST(CliProgram, HelpNamesEveryOptionAndExitCode) {
    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Each entry only has to occur somewhere in the help text; the exit code lines are matched
    // together with their two leading spaces.
    for (const char* text : {"--delete N",
                             "--skip N",
                             "--from-left",
                             "--insert TEXT",
                             "--prefix TEXT",
                             "--keyword WORT",
                             "--keyword-any-case",
                             "--search WORT",
                             "--search-any-case",
                             "--replace TEXT",
                             "--number START",
                             "--fill MUSTER",
                             "--no-protocol",
                             "--null",
                             "--all ORDNER",
                             "--json",
                             "--yes",
                             "--dry-run",
                             "--last",
                             "\\udcXX",
                             "  0  erledigt",
                             "  1  TEST",
                             "  2  Aufruffehler",
                             "  3  einige",
                             "  4  das Protokoll",
                             "  5  die Ausgabe",
                             "Copy_*_Morvelan.KQ*"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
    // It fits a terminal of 80 columns and speaks of options, not of the window's controls.
    for (const std::string& line : help.OutLines()) {
        // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "ä" is two bytes but
        // one column. Every character is taken to be one column wide.
        std::size_t columns = 0;
        for (const char byte : line) {
            columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
        }
        EXPECT_LE(columns, 80u) << line;
    }
    EXPECT_EQ(help.out.find("CheckBox"), std::string::npos);
    // An unknown option after --help still ends as a usage error with code 2, so --help does not
    // stop the reading of the command line.
    EXPECT_EQ(RunCli({"rename", "--help", "--bogus-after-help"}).exitCode, 2);
    // -h after a command prints exactly the same text as --help alone.
    EXPECT_EQ(RunCli({"back", "-h"}).out, help.out);
}

} // namespace
