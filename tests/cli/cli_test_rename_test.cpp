// morvelan-cli test and rename as processes: the same new names and report lines as the
// window's test run for cases the window's tests pin, the usage errors, the ways to name
// files, JSON, and a protocol that cannot be written.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "engine/protocol_name.h"
#include "protocol/protocol_file.h"
#include "support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;

// Ends every line with '\n', the last one too, to match output that ends in a line end; an empty
// list gives "".
std::string Joined(const Names& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

// Report line for one file, with a UTF-8 arrow between the old and new name.
std::string Pair(const std::string& oldName, const std::string& newName) {
    return oldName + " → " + newName;
}

// Compared byte for byte, so the leading and trailing spaces are part of the expected line.
const std::string kNoFaults = " Ohne Fehler  ";
const std::string kExtensionHint = "Hinweis: Dateinamenerweiterung beachten !!";
const std::string kExists = "  Existiert im Verzeichnis ";

// The test command must print exactly these lines, write nothing to standard error and leave the
// folder unchanged. Exit code 1 goes with reported problems and 0 with none.
TEST(CliTest, ShowsTheWindowsNewNamesAndReportLines) {
    struct Case {
        const char* label;
        Names files;    // loaded, in this order
        Names existing; // further files of the folder
        Names options;
        Names expected; // standard output, line by line
        int exitCode;
    };
    // In "checks in run order", "ot" has 2 characters, fewer than --skip 4 needs and fewer than
    // the 3 of the search word "oto". "XFoto.jpg" already exists, and the equal new names
    // XFoto.jpg and Xfoto.jpg are reported twice, once from each side. The two numbering cases
    // differ only in the first file's new name. In the non-UTF-8 case the bytes \xE9 and \xFF
    // appear in octal as \351 and \377 inside $'...' quoting.
    const Case cases[] = {
        {"no fault",
         {"a.txt", "b.txt"},
         {},
         {"--prefix", "neu_", "--skip", "3"},
         {Pair("a.txt", "neu_a.txt"), Pair("b.txt", "neu_b.txt"), kNoFaults, kExtensionHint},
         0},
        {"target exists",
         {"a.txt", "b.txt"},
         {"neu_b.txt"},
         {"--prefix", "neu_", "--skip", "3"},
         {Pair("a.txt", "neu_a.txt"), Pair("b.txt", "neu_b.txt"), "neu_b.txt", kExists,
          kExtensionHint},
         1},
        {"checks in run order",
         {"ot", "Foto.jpg", "Moto.png", "foto.jpg"},
         {"XFoto.jpg"},
         {"--skip", "4", "--prefix", "X", "--search", "oto"},
         {Pair("ot", "ot"), Pair("Foto.jpg", "XFoto.jpg"), Pair("Moto.png", "XMoto.png"),
          Pair("foto.jpg", "Xfoto.jpg"), "ot",
          "  Name zu kurz (--skip 4 braucht 4 Zeichen; ein anderes --skip N ändert das)", "ot",
          " Suchwort länger als Dateiname ", "XFoto.jpg", kExists, "Xfoto.jpg >>  7  <-->  3",
          "  Mehrfach nach umbenennen ", "XFoto.jpg >>  3  <-->  7", "  Mehrfach nach umbenennen "},
         1},
        {"name too short for the skip the user never set",
         {"ab"},
         {},
         {"--prefix", "2026_"},
         {Pair("ab", "2026_ab"), "ab",
          "  Name zu kurz (die Vorgabe --skip 4 braucht 4 Zeichen; ein anderes --skip N ändert "
          "das)"},
         1},
        {"name too short for skip and delete",
         {"abc"},
         {},
         {"-s1", "-d", "3"},
         {Pair("abc", "abc"), "abc",
          "  Name zu kurz (--skip 1 und --delete 3 brauchen 4 Zeichen; ein anderes --skip N oder "
          "--delete N ändert das)"},
         1},
        {"numbering, empty start number",
         {"001.jpg", "Morvelan.KQ", "morvelan.kq", "b.jpg"},
         {},
         {"--number", "", "--fill", "00"},
         {Pair("001.jpg", "001.jpg"), Pair("Morvelan.KQ", "Morvelan.KQ"),
          Pair("morvelan.kq", "001n.kq"), Pair("b.jpg", "002.jpg"), kNoFaults},
         0},
        {"numbering from zero",
         {"001.jpg", "Morvelan.KQ", "morvelan.kq", "b.jpg"},
         {},
         {"--number", "0", "--fill", "00"},
         {Pair("001.jpg", "000.jpg"), Pair("Morvelan.KQ", "Morvelan.KQ"),
          Pair("morvelan.kq", "001n.kq"), Pair("b.jpg", "002.jpg"), kNoFaults},
         0},
        {"skip 2, other extensions: no hint text",
         {"b.jpeg", "c.d\\ext"},
         {},
         {"--skip", "2"},
         {Pair("b.jpeg", "b.jpeg"), Pair("c.d\\ext", "c.d\\ext"), kNoFaults},
         0},
        {"colon kept",
         {"Foto 12:30.jpg"},
         {},
         {"-p", "X"},
         {Pair("Foto 12:30.jpg", "XFoto 12:30.jpg"), kNoFaults},
         0},
        {"not UTF-8, unchanged, each odd byte shown in octal",
         {"caf\xE9:\\\xFF.txt"},
         {},
         {},
         {Pair("'caf'$'\\351'':\\'$'\\377''.txt'", "'caf'$'\\351'':\\'$'\\377''.txt'"), kNoFaults},
         0},
        {"line break in the old name, shown escaped",
         {"zwei\nZeilen.jpg"},
         {},
         {"--prefix", "X"},
         {Pair("'zwei'$'\\n''Zeilen.jpg'", "'Xzwei'$'\\n''Zeilen.jpg'"), "'zwei'$'\\n''Zeilen.jpg'",
          "  Zeilenumbruch im Namen "},
         1},
    };
    // Each case gets a fresh folder with the loaded files and the further files, so "existing"
    // targets are present before the run.
    for (const Case& c : cases) {
        TempDir dir;
        for (const std::string& name : c.files) {
            dir.Touch(name);
        }
        for (const std::string& name : c.existing) {
            dir.Touch(name);
        }
        // Snapshot of the folder, so the test can show that "test" renames nothing.
        const std::set<std::string> before = dir.Names();
        Names args = {"test"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // "--" ends the options, so a loaded name beginning with '-' is read as a file.
        args.emplace_back("--");
        args.insert(args.end(), c.files.begin(), c.files.end());

        const CliResult result = RunCli(args, dir.Path());

        EXPECT_EQ(result.out, Joined(c.expected)) << c.label;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.label;
        EXPECT_EQ(result.err, "") << c.label;
        EXPECT_EQ(dir.Names(), before) << c.label;
    }
}

// Each usage error must give exit code 2, print nothing on standard output and leave the folder as
// it was. The message only has to occur somewhere in standard error.
TEST(CliTest, UsageErrorsChangeNothing) {
    struct Case {
        Names args;
        const char* message; // part of standard error
    };
    // 26 characters, one more than the 25 the expected message allows.
    const std::string overlong(26, '0');
    const Case cases[] = {
        {{}, "kein Befehl angegeben"},
        {{"frobnicate"}, "unbekannter Befehl (test, rename, back oder protocol): frobnicate"},
        {{"test", "--bogus", "a.txt"}, "unbekannte Option: --bogus"},
        {{"test", "-lx", "a.txt"}, "unbekannte Option: -x"},
        {{"test", "--s", "3", "a.txt"},
         "mehrdeutige Option: --s (--skip, --search, --search-any-case)"},
        {{"test", "--key=x", "a.txt"}, "mehrdeutige Option: --key (--keyword, --keyword-any-case)"},
        {{"test", "--dry", "a.txt"}, "diese Option gilt nicht für den Befehl: --dry-run"},
        {{"test", "-yj", "a.txt"}, "diese Option gilt nicht für den Befehl: -y"},
        {{"test", "a.txt", "--skip"}, "dieser Option fehlt ihr Wert: --skip"},
        {{"test", "--from-left=1", "a.txt"}, "diese Option nimmt keinen Wert: --from-left"},
        {{"test", "--dry-run", "a.txt"}, "diese Option gilt nicht für den Befehl: --dry-run"},
        {{"test", "--skip", "4x", "a.txt"},
         "--skip: „4x“ ist keine ganze Zahl (-2147483648 bis 2147483647)"},
        {{"test", "-d", "", "a.txt"}, "-d: „“ ist keine ganze Zahl"},
        {{"test", "--number", "2147483648", "a.txt"},
         "--number: „2147483648“ ist keine Startnummer (nur Ziffern, 0 bis 2147483647)"},
        {{"test", "--number", "1a", "a.txt"}, "--number: „1a“ ist keine Startnummer"},
        {{"test", "-n", "-1", "a.txt"}, "-n: „-1“ ist keine Startnummer"},
        {{"test", "--replace", "x", "a.txt"}, "--replace braucht --search"},
        {{"test", "--number", "1", "--delete", "2", "a.txt"}, "--number und --delete"},
        {{"test", "-n1", "-i", "x", "a.txt"}, "--number und --insert"},
        {{"test", "--number=1", "--keyword", "x", "a.txt"}, "--number und --keyword"},
        {{"test", "--number", "1", "--search", "a", "--replace", "b", "a.txt"},
         "--number und --replace"},
        {{"test", "--keyword-any-case", "a.txt"}, "--keyword-any-case braucht --keyword"},
        {{"test", "--search-any-case", "a.txt"}, "--search-any-case braucht --search"},
        {{"test", "--fill", "00", "a.txt"}, "--fill gilt nur mit --number"},
        {{"test", "--number", "1", "--fill", overlong, "a.txt"}, "höchstens 25 Zeichen"},
        {{"test", "--all", ".", "a.txt"}, "nicht zugleich"},
        {{"test", "a.txt", "sub/c.txt"}, "alle Dateien müssen in einem Ordner liegen: sub/c.txt"},
        {{"test", "a.txt", "fehlt.txt"}, "Datei nicht gefunden: fehlt.txt"},
        {{"rename", "--prefix", "x", "a.txt"}, "keine Rückfrage möglich (kein Terminal)"},
        {{"back", "--dry-run", "--yes"}, "--yes passt nicht dazu"},
        {{"protocol", "a", "b"}, "nur ein Ordner"},
    };
    // One folder serves all cases, since none of them may change it. sub/c.txt exists, so the
    // error for it is about the second folder, not a missing file.
    TempDir dir;
    dir.Touch("a.txt");
    dir.MakeFolder("sub");
    dir.Touch("sub/c.txt");
    const std::set<std::string> before = dir.Names();
    for (const Case& c : cases) {
        const CliResult result = RunCli(c.args, dir.Path());
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << c.message;
        EXPECT_EQ(dir.Names(), before) << c.message;
    }
}

// Options as getopt_long reads them: every spelling below means what the first one means.
TEST(CliTest, ReadsOptionsAsGetoptLongDoes) {
    // "-ls1" bundles -l with -s and its value 1, and "-iX" gives -i the value X. Options may come
    // before the command or after the files. "./-a.txt" names the dash file without "--". In the
    // last spelling the leading "--" makes every later word a file name.
    const Names spellings[] = {
        {"test", "--insert", "X", "--from-left", "--skip", "1", "--", "-a.txt", "b.txt"},
        {"test", "--insert=X", "--from-left", "--skip=1", "--", "-a.txt", "b.txt"},
        {"test", "--ins", "X", "--fr", "--ski=1", "--", "-a.txt", "b.txt"},
        {"test", "-iX", "-ls1", "--", "-a.txt", "b.txt"},
        {"test", "-li", "X", "-s", "1", "--", "-a.txt", "b.txt"},
        {"-ls1", "test", "-iX", "./-a.txt", "b.txt"},
        {"test", "./-a.txt", "-i", "X", "b.txt", "-ls", "1"},
        {"--", "test", "-a.txt", "b.txt", "--", "-i", "X"},
    };
    TempDir dir;
    dir.Touch("-a.txt");
    dir.Touch("b.txt");
    // A file named "--" exists, so in the last spelling the first word not found is "-i".
    dir.Touch("--");
    const CliResult first = RunCli(spellings[0], dir.Path());
    // --skip 1 with --from-left inserts X after the first character: "-a.txt" becomes "-" + "X" +
    // "a.txt". "b.txt" gets X before its extension, which is where the extension hint comes from.
    EXPECT_EQ(first.out, Joined({Pair("-a.txt", "-Xa.txt"), Pair("b.txt", "bX.txt"), kNoFaults,
                                 kExtensionHint}));
    for (const Names& args : spellings) {
        std::string said;
        for (const std::string& arg : args) {
            said += arg + " ";
        }
        SCOPED_TRACE(said);
        const CliResult result = RunCli(args, dir.Path());
        if (args.front() == "--") {
            // After "--" every word is a file: "--" and "-i" too.
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.err, "morvelan-cli: Datei nicht gefunden: -i\n");
            continue;
        }
        EXPECT_EQ(result.out, first.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitCode, 0);
    }
}

// The pointer to --help follows a mistake in the command line, once; a file that cannot be
// used is no such mistake.
TEST(CliTest, PointsToHelpOnlyAfterAMistakeInTheCommandLine) {
    const struct {
        Names args;
        std::string err;
    } cases[] = {
        {{},
         "morvelan-cli: kein Befehl angegeben (test, rename, back oder protocol) (mehr mit "
         "--help)\n"},
        {{"test", "-q"}, "morvelan-cli: unbekannte Option: -q (mehr mit --help)\n"},
        {{"test", "fehlt.txt"}, "morvelan-cli: Datei nicht gefunden: fehlt.txt\n"},
        {{"back", "fehlt"}, "morvelan-cli: Ordner nicht lesbar: fehlt\n"},
    };
    // The folder is empty, so fehlt.txt and fehlt do not exist. Only the two command-line mistakes
    // get the "(mehr mit --help)" pointer; all four exit with 2.
    TempDir dir;
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.args, dir.Path());
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.exitCode, 2);
    }
}

TEST(CliTest, TakesFilesFromArgumentsStandardInputOrAWholeFolder) {
    struct Case {
        const char* label;
        Names args;
        std::string input;
        Names loaded; // in load order
        std::string note;
    };
    // A folder among the arguments is skipped with a note on standard error. The NUL-separated
    // input needs its explicit length 14, because a plain C string would end at the first NUL, and
    // "./b.txt" is loaded as "b.txt". With --all, ".versteckt", "Morvelan.KQ" and the numbered
    // "Copy_..._Morvelan.KQ" names are left out. The expected order puts A.txt before b.txt and
    // c.TXT before Copy_Morvelan.KQ, which is not plain byte order.
    const Case cases[] = {
        {"arguments, a folder skipped",
         {"b.txt", "sub", "A.txt"},
         "",
         {"b.txt", "A.txt"},
         "morvelan-cli: Ordner übersprungen: sub\n"},
        {"NUL-separated names",
         {"-0"},
         std::string("c.TXT\0./b.txt\0", 14),
         {"c.TXT", "b.txt"},
         ""},
        {"every file of the folder, as the dialog lists them, but the protocol and its copies",
         {"--all", "."},
         "",
         {"A.txt", "b.txt", "c.TXT", "Copy_Morvelan.KQ", "morvelan.kq", "x\xFF.dat"},
         ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const char* name : {"b.txt", "A.txt", "c.TXT", ".versteckt", "x\xFF.dat",
                                 "Morvelan.KQ", "Copy_0_Morvelan.KQ18.12.2026",
                                 "Copy_12_Morvelan.KQ", "Copy_Morvelan.KQ", "morvelan.kq"}) {
            dir.Touch(name);
        }
        dir.MakeFolder("sub");
        Names args = {"test", "--prefix", "N"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The files under test always get the prefix "N", so each loaded name L is expected as the
        // pair L → NL.
        const CliResult result = RunCli(args, dir.Path(), c.input);
        Names expected;
        for (const std::string& name : c.loaded) {
            // The one name that is no UTF-8 shows its odd byte in octal.
            expected.push_back(name == "x\xFF.dat" ? Pair("'x'$'\\377''.dat'", "'Nx'$'\\377''.dat'")
                                                   : Pair(name, "N" + name));
        }
        // The last line is the no-fault line; these names draw no extension hint line.
        expected.push_back(kNoFaults);
        EXPECT_EQ(result.out, Joined(expected)) << c.label;
        EXPECT_EQ(result.err, c.note) << c.label;
        EXPECT_EQ(result.exitCode, 0) << c.label;
    }
}

// An empty folder loads nothing even with --yes. A question text goes to standard output, the exit
// code is 1, and not even a protocol file is created.
TEST(CliTest, NothingLoadedAsksWhatToDo) {
    TempDir dir;
    const CliResult result = RunCli({"rename", "--yes", "--all", "."}, dir.Path());
    EXPECT_EQ(result.out, " Was soll ich ? \n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(dir.Names().empty());
}

TEST(CliTest, RenameWritesTheProtocolFirstAndReportsEveryFileAsJson) {
    TempDir dir;
    const Names names = {"caf\xE9 1.txt", "b \"zitat\".txt", "gleich.txt"};
    for (const std::string& name : names) {
        dir.Touch(name, "Inhalt " + name);
    }
    const CliResult result = RunCli(
        {"rename", "--yes", "--json", "--search", "1", "--replace", "2", "--", names[0], names[1]},
        dir.Path());

    EXPECT_EQ(result.exitCode, 0) << result.err;
    const Names lines = result.OutLines();
    ASSERT_EQ(lines.size(), 3u) << result.out;
    EXPECT_EQ(
        lines[0],
        R"({"old":"caf\udce9 1.txt","new":"caf\udce9 2.txt","status":"umbenannt","error":null})");
    EXPECT_EQ(
        lines[1],
        R"({"old":"b \"zitat\".txt","new":"b \"zitat\".txt","status":"unverändert","error":null})");
    EXPECT_EQ(
        lines[2],
        R"({"summary":true,"files":2,"renamed":1,"unchanged":1,"failed":0,"handled":2,"stopped":false,"protocol":")" +
            dir.Path() + R"(Morvelan.KQ","exit":0})");
    // The file content moves with the new name.
    EXPECT_EQ(dir.Read("caf\xE9 2.txt"), "Inhalt caf\xE9 1.txt");
    const auto protocol = ReadProtocolLines(dir / ProtocolFileName);
    // After the first two protocol lines come an old and a new name for each loaded file, the
    // unchanged file included.
    ASSERT_EQ(protocol.size(), 6u);
    EXPECT_EQ(Names(protocol.begin() + 2, protocol.end()),
              (Names{names[0], "caf\xE9 2.txt", names[1], names[1]}));
}

// --json: a file with a problem has the status "fehler", the window's messages in "error"
// and each problem with its figures in "problems"; problems of the whole run are in the
// summary's "problems".
TEST(CliTest, JsonGivesEveryFileItsOwnProblems) {
    struct Case {
        const char* label;
        Names files;
        Names options;
        std::vector<std::pair<std::size_t, std::string>> lines; // output line, its text
        std::string runProblems;                                // the summary's "problems"
    };
    // 251 + 4 = 255 bytes; the prefix X makes the new name 256 bytes, one over the 255-byte limit.
    const std::string longName = std::string(251, 'a') + ".txt"; // 255 bytes
    Names caseVariants;                                          // all equal once folded
    // Bit k of i makes letter k a capital: i = 5 (binary 101) gives "AbCdefg". Values 0 to 71 give
    // 72 distinct spellings, since 7 letters allow 128.
    for (int i = 0; i < 72; ++i) {
        std::string name = "abcdefg";
        for (std::size_t bit = 0; bit < name.size(); ++bit) {
            if ((i >> bit & 1) != 0) {
                name[bit] = static_cast<char>(name[bit] - 'a' + 'A');
            }
        }
        caseVariants.push_back(name);
    }
    caseVariants.insert(caseVariants.end(), {"other", "OTHER"});
    Names tenFiles;
    // Ten files numbered from 1 with an empty fill text; the fill problem belongs to the run, not
    // to any file.
    for (int i = 0; i < 10; ++i) {
        tenFiles.push_back("f" + std::to_string(i) + ".txt");
    }
    const Case cases[] = {
        {"name too short",
         {"ab"},
         {},
         {{0, R"({"old":"ab","new":"ab","status":"fehler","error":"  Name zu kurz ",)"
              R"("problems":[{"kind":"name_too_short","length":2,"needed":4}]})"}},
         "[]"},
        {"search word longer than the name",
         {"a.txt"},
         {"--search", "langeswort"},
         {{0, R"({"old":"a.txt","new":"a.txt","status":"fehler",)"
              R"("error":" Suchwort länger als Dateiname ","problems":[{"kind":)"
              R"("search_word_too_long","search_word_length":10,"length":5}]})"}},
         "[]"},
        {"new name too long for the folder",
         {longName},
         {"--prefix", "X"},
         {{0, R"({"old":")" + longName + R"(","new":"X)" + longName +
                  R"(","status":"fehler","error":"  Name zu lang (max. 255 Byte) ",)"
                  R"("problems":[{"kind":"name_too_long","bytes":256,"limit":255}]})"}},
         "[]"},
        {"line break",
         {"zwei\nZeilen.jpg", "b.jpg"},
         {"--prefix", "X"},
         {{0, R"({"old":"zwei\nZeilen.jpg","new":"Xzwei\nZeilen.jpg","status":"fehler",)"
              R"("error":"  Zeilenumbruch im Namen ","problems":[{"kind":"line_break",)"
              R"("in_old":true,"in_new":true}]})"},
          {1, R"({"old":"b.jpg","new":"Xb.jpg","status":"geplant","error":null,)"
              R"("problems":[]})"}},
         "[]"},
        {"equal new names: both files",
         {"a.txt", "A.TXT"},
         {},
         {{0, R"({"old":"a.txt","new":"a.txt","status":"fehler","error":"  Mehrfach nach )"
              R"(umbenennen ","problems":[{"kind":"duplicate","rows":[3,1],"files":[1,0]}]})"},
          {1, R"({"old":"A.TXT","new":"A.TXT","status":"fehler","error":"  Mehrfach nach )"
              R"(umbenennen ","problems":[{"kind":"duplicate","rows":[3,1],"files":[1,0]}]})"}},
         "[]"},
        {"equal pairs beyond the listed ones: their files",
         caseVariants,
         {},
         {{72, R"({"old":"other","new":"other","status":"fehler","error":"  ... und 43 )"
               R"(weitere Paare  Mehrfach nach umbenennen ","problems":[{"kind":)"
               R"("more_duplicates","pairs":43}]})"},
          {73, R"({"old":"OTHER","new":"OTHER","status":"fehler","error":"  ... und 43 )"
               R"(weitere Paare  Mehrfach nach umbenennen ","problems":[{"kind":)"
               R"("more_duplicates","pairs":43}]})"}},
         R"([{"kind":"more_duplicates","pairs":43}])"},
        {"too few fill characters: the run's, no file's",
         tenFiles,
         {"--number", "1", "--fill", ""},
         {{0, R"({"old":"f0.txt","new":"1.txt","status":"geplant","error":null,)"
              R"("problems":[]})"}},
         R"([{"kind":"too_few_fill_characters","fill_characters":0,"needed":1}])"},
    };
    // Every case exits with 1 and prints one JSON line per file plus a summary line. Only the
    // listed lines are compared whole; the summary is checked for its "problems" value and its
    // status.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        for (const std::string& name : c.files) {
            dir.Touch(name);
        }
        Names args = {"test", "--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.emplace_back("--");
        args.insert(args.end(), c.files.begin(), c.files.end());

        const CliResult result = RunCli(args, dir.Path());

        EXPECT_EQ(result.exitCode, 1) << result.err;
        const Names lines = result.OutLines();
        ASSERT_EQ(lines.size(), c.files.size() + 1) << result.out;
        for (const auto& [index, text] : c.lines) {
            EXPECT_EQ(lines[index], text) << index;
        }
        EXPECT_NE(lines.back().find(R"("problems":)" + c.runProblems + R"(,"hint")"),
                  std::string::npos)
            << lines.back();
        EXPECT_NE(lines.back().find(R"("status":"   Fehler   ")"), std::string::npos);
    }
}

// A new name that another loaded file bears now is the problem of the file that wants it,
// not of the file that has it.
TEST(CliTest, JsonGivesAnExistingNewNameToTheFileThatWantsIt) {
    // b.txt wants the name Xb.txt, which the other loaded file has now. Xb.txt itself goes to the
    // free name XXb.txt.
    TempDir dir;
    dir.Touch("b.txt");
    dir.Touch("Xb.txt");
    const CliResult result =
        RunCli({"test", "--json", "--prefix", "X", "b.txt", "Xb.txt"}, dir.Path());

    EXPECT_EQ(result.exitCode, 1);
    const Names lines = result.OutLines();
    ASSERT_EQ(lines.size(), 3u) << result.out;
    EXPECT_EQ(lines[0], R"({"old":"b.txt","new":"Xb.txt","status":"fehler",)"
                        R"("error":"  Existiert im Verzeichnis ","problems":[{"kind":)"
                        R"("name_exists"}]})");
    EXPECT_EQ(lines[1], R"({"old":"Xb.txt","new":"XXb.txt","status":"geplant","error":null,)"
                        R"("problems":[]})");
    // The summary's report names the wanted name Xb.txt, not b.txt.
    EXPECT_NE(lines[2].find(R"("report":["Xb.txt","  Existiert im Verzeichnis "])"),
              std::string::npos)
        << lines[2];
}

// A folder with the protocol's name keeps the protocol from being written. The run then ends with
// 4 and renames nothing, because the protocol comes before any rename. With --no-protocol the file
// is renamed and no protocol appears.
TEST(CliTest, RenameWithoutProtocolOrWithAProtocolThatCannotBeWritten) {
    struct Case {
        const char* label;
        bool blockProtocol; // a folder holds the protocol's name
        Names options;
        int exitCode;
        bool renamed;
    };
    const Case cases[] = {
        {"protocol cannot be written", true, {}, 4, false},
        {"without protocol", false, {"--no-protocol"}, 0, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Touch("a.txt");
        if (c.blockProtocol) {
            dir.MakeFolder(ProtocolFileName);
        }
        Names args = {"rename", "--yes", "--prefix", "neu_"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.emplace_back("a.txt");
        const CliResult result = RunCli(args, dir.Path());
        EXPECT_EQ(result.exitCode, c.exitCode) << c.label << result.err;
        EXPECT_EQ(dir.Has("neu_a.txt"), c.renamed) << c.label;
        EXPECT_EQ(dir.Has("a.txt"), !c.renamed) << c.label;
        // In the blocked case Has is true only because the folder carries the protocol's name.
        EXPECT_EQ(dir.Has(ProtocolFileName), c.blockProtocol) << c.label;
    }
}

} // namespace
