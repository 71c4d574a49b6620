// Names on the terminal: plain names as they are; names with controls, bidi controls,
// bytes that are no UTF-8, quotes or the pair arrow quoted as GNU ls quotes them, so that
// nothing reaches the terminal that it would act on, and a shell reads the same bytes back.
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "cli/terminal_names.h"
#include "support/temp_dir.h"

namespace {

struct Case {
    std::string name;
    std::string shown;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"plain.txt", "plain.txt"},
        {"my photo $1 (2).jpg", "my photo $1 (2).jpg"},
        {"Bücher.txt", "Bücher.txt"},
        {"it's", "\"it's\""},
        {"it's!", "'it'\\''s!'"},
        {"a\"b", "'a\"b'"},
        {"a'b\"c", "'a'\\''b\"c'"},
        {"\nb", "''$'\\n''b'"},
        {"a\n", "'a'$'\\n'"},
        {"\r\t", "''$'\\r\\t'"},
        {"'\n", "''\\'''$'\\n'"},
        {"\x1b]0;OWNED\a\x1b[2J\x1b[1Ahide.txt",
         "''$'\\033'']0;OWNED'$'\\a\\033''[2J'$'\\033''[1Ahide.txt'"},
        {"x\xffy", "'x'$'\\377''y'"},
        {"a\xff\xfe"
         "b",
         "'a'$'\\377\\376''b'"},
        {"\xe2\x80\xae"
         "fdp.exe",
         "''$'\\342\\200\\256''fdp.exe'"},
        {"del\x7f\xc2\x85", "'del'$'\\177\\302\\205'"},
        {"a → b", "'a → b'"},
    };
    return cases;
}

// What bash makes of a word: the bytes `printf %s WORD` writes.
std::string ReadByBash(const std::string& word) {
    TempDir dir;
    dir.Touch("word.sh", "printf %s " + word + "\n");
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("bash " + (dir / "word.sh")).c_str(), "r"),
                                               ::pclose);
    std::string out;
    std::array<char, 256> buffer{};
    std::size_t n;
    while (pipe && (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
        out.append(buffer.data(), n);
    }
    return out;
}

// The bytes a terminal would act on or that reorder a line: C0 controls but the line feed
// that ends each line, DEL, C1 controls and the bidi override.
std::string ControlsIn(const std::string& out) {
    std::string found;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7f || out.compare(i, 2, "\xc2\x85") == 0 ||
            out.compare(i, 3, "\xe2\x80\xae") == 0) {
            found += std::to_string(byte) + " at " + std::to_string(i) + "; ";
        }
    }
    return found;
}

TEST(TerminalNames, QuotesOnlyWhatNeedsItAndTheShellReadsItBack) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(TerminalName(c.name), c.shown);
        if (c.shown != c.name) {
            EXPECT_EQ(ReadByBash(c.shown), c.name);
        }
    }
}

// Every command's text output, for names a terminal would act on: each pair on one line,
// no control byte on standard output, and the names themselves untouched on disk.
TEST(TerminalNames, NoControlByteReachesTheTerminal) {
    const std::vector<std::string> names = {
        "\x1b]0;OWNED\a\x1b[2J\x1b[1Ahide.txt",
        "bell\a.txt",
        "tab\there.txt",
        "\xe2\x80\xae"
        "gpj.exe",
        "caf\xe9.txt",
        "a → b.txt",
        "it's.txt",
    };
    TempDir dir;
    for (const std::string& name : names) {
        dir.Touch(name, name);
    }
    dir.Touch("zwei\nZeilen\r.txt");
    const CliResult test = RunCli({"test", "--prefix", "X", "--all", "."}, dir.Path());
    EXPECT_EQ(ControlsIn(test.out), "") << test.out;
    EXPECT_EQ(test.exitCode, 1) << test.err;
    EXPECT_NE(test.out.find("''$'\\033'']0;OWNED'$'\\a\\033''[2J'$'\\033''[1Ahide.txt' → "
                            "'X'$'\\033'']0;OWNED'$'\\a\\033''[2J'$'\\033''[1Ahide.txt'\n"),
              std::string::npos)
        << test.out;
    EXPECT_NE(test.out.find("\n'zwei'$'\\n''Zeilen'$'\\r''.txt'\n  Zeilenumbruch im Namen \n"),
              std::string::npos)
        << test.out;

    std::remove((dir / "zwei\nZeilen\r.txt").c_str());
    const struct {
        std::vector<std::string> args;
        std::string shown; // a line of standard output
    } runs[] = {
        {{"rename", "--yes", "--prefix", "X", "--all", "."},
         "7 von 7 Dateien umbenannt, Fehler: 0"},
        {{"protocol"}, "'Xa → b.txt'"},
        {{"back", "--dry-run"}, "'Xa → b.txt' → 'a → b.txt'  wird zurückbenannt"},
        {{"back", "--yes"},
         "'X'$'\\342\\200\\256''gpj.exe' → ''$'\\342\\200\\256''gpj.exe'  "
         "zurückbenannt"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.args.front());
        const CliResult result = RunCli(run.args, dir.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(ControlsIn(result.out), "") << result.out;
        EXPECT_EQ(ControlsIn(result.err), "") << result.err;
        EXPECT_NE(("\n" + result.out).find("\n" + run.shown + "\n"), std::string::npos)
            << result.out;
    }
    for (const std::string& name : names) {
        EXPECT_EQ(dir.Read(name), name);
    }
}

// A message of the protocol layer names a path; what a terminal would act on is escaped
// there too.
TEST(TerminalNames, MessagesWithAPathReachTheTerminalEscaped) {
    TempDir dir;
    const std::string folder = "x\x1b[2Jy";
    dir.MakeFolder(folder);
    dir.MakeFolder(folder + "/Morvelan.KQ");

    const CliResult result = RunCli({"protocol", folder}, dir.Path());

    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_NE(result.err.find("x\\033[2Jy/Morvelan.KQ"), std::string::npos) << result.err;
    EXPECT_EQ(ControlsIn(result.err), "") << result.err;
}

} // namespace
