// The test run: new names in the name list, the checks in their order, the hint field, the
// start number, and fields that hold no number.
#include "engine/test_run.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/name_codec.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"

// A problem as a failed expectation shows it: its file, its kind and its figures.
void PrintTo(const TestProblem& problem, std::ostream* out) {
    *out << "{file ";
    // An empty File marks a problem of the whole run rather than of one file, as with too few fill
    // characters, which the cases below build with std::nullopt; a set File is the index of the
    // loaded file.
    if (problem.File) {
        *out << *problem.File;
    } else {
        *out << "none";
    }
    // Each alternative of the What variant prints its own figures; the final else takes every
    // alternative not named before it, and of those the tests here build only
    // problem::MoreDuplicateNames, whose Pairs count and Files list it prints.
    std::visit(
        [out](const auto& what) {
            using What = std::decay_t<decltype(what)>;
            // if constexpr picks one branch per decayed alternative type at compile time, so a
            // branch may name fields that only its own alternative has.
            if constexpr (std::is_same_v<What, problem::TooFewFillCharacters>) {
                *out << ", too few fill characters " << what.FillCharacters << "/" << what.Needed;
            } else if constexpr (std::is_same_v<What, problem::NameTooShort>) {
                *out << ", too short " << what.NameLength << "/" << what.Needed;
            } else if constexpr (std::is_same_v<What, problem::SearchWordTooLong>) {
                *out << ", search word " << what.SearchWordLength << "/" << what.NameLength;
            } else if constexpr (std::is_same_v<What, problem::NameExists>) {
                *out << ", exists";
            } else if constexpr (std::is_same_v<What, problem::NameTooLong>) {
                *out << ", too long " << what.Length << "/" << what.Limit
                     << (what.Unit == NameUnit::Bytes ? " bytes" : " UTF-16 units");
            } else if constexpr (std::is_same_v<What, problem::LineBreak>) {
                *out << ", line break old " << what.InOldName << " new " << what.InNewName;
            } else if constexpr (std::is_same_v<What, problem::Nul>) {
                *out << ", NUL";
            } else if constexpr (std::is_same_v<What, problem::ProtocolLineName>) {
                *out << ", protocol line old " << what.InOldName << " new " << what.InNewName;
            } else if constexpr (std::is_same_v<What, problem::NoTemporaryName>) {
                *out << ", no temporary name";
            } else if constexpr (std::is_same_v<What, problem::DuplicateName>) {
                *out << ", duplicate rows " << what.Row << "/" << what.OtherRow;
            } else {
                *out << ", " << what.Pairs << " more pairs, " << what.Files.size() << " files";
            }
        },
        problem.What);
    *out << "}";
}

namespace {

// A folder that holds just the given entries; the run never renames, so nothing else is
// needed.
class FakeFolder : public ForwardingFileSystem {
  public:
    // Calls not overridden below go on to NoFileSystem(). ListNames is among them, so the folder
    // is never read as a whole here and its entries are answered only through Inspect.
    explicit FakeFolder(std::set<std::string> names = {})
        : ForwardingFileSystem(NoFileSystem()), names_(std::move(names)) {}
    // Any path opens to the fixed kFakeFd, and closing does nothing, so no real descriptor of the
    // process is ever opened or closed.
    int OpenFolder(const std::string&) override { return kFakeFd; }
    void CloseFolder(int) override {}
    // The path is joined, cut at its first NUL, and must lie under kFolder; the rest is looked up
    // in names_. For the new name "2024\0Za.txt" the path seen is "/bilder/2024", and "2024" is
    // listed as existing in the character test. Since that case expects only the NUL line and no
    // exists line, the run must never look such a name up.
    int Inspect(const FolderHandle& folder, const std::string& name, bool,
                EntryInfo& info) override {
        // The kernel reads a path up to its first NUL.
        const std::string seen(folder.Join(name).c_str());
        // rfind(kFolder, 0) is a prefix test. The rest may hold slashes, so listed names such as
        // "sub/x.jpg" or "../x.jpg" are answered if the run ever joins them, which lets a test
        // catch a run that looks outside the folder.
        if (seen.rfind(kFolder, 0) != 0 || names_.count(seen.substr(kFolder.size())) == 0) {
            return ENOENT;
        }
        // Every entry found is reported as a regular file (S_IFREG), and the hashed path gives
        // each distinct path its own value in the second field.
        info = EntryInfo{1, std::hash<std::string>()(seen), S_IFREG, 0, 1};
        return 0;
    }
    std::string CurrentFolder() override { return kFolder; }
    // Only kFolder itself gets the configured limit; any other folder reports 0.
    long NameMax(const FolderHandle& folder) override {
        return folder.Path() == kFolder ? nameMax : 0;
    }
    NameUnit NameLengthUnit(const FolderHandle&) override { return nameUnit; }

    long nameMax = -1;
    NameUnit nameUnit = NameUnit::Bytes;
    // kFolder ends in '/', so PlannedRun::Plan can append a bare name to it directly to form a
    // file's path.
    inline static const std::string kFolder = "/bilder/";
    static constexpr int kFakeFd = 1000; // no descriptor of the process: nothing is closed

  private:
    // Names relative to kFolder; each one is an entry Inspect reports as present.
    std::set<std::string> names_;
};

// Gathers what a case varies and turns it into the file list, the rows and the folder that
// PlanTestRun takes.
struct PlannedRun {
    TRenameOptions options;
    std::vector<std::string> names; // bare names of the loaded files
    std::u32string fileCountText;
    std::set<std::string> existing;
    long nameMax = -1; // the folder's longest name; -1: no limit
    NameUnit nameUnit = NameUnit::Bytes;
    // Set: the files lie in this folder of that file system instead of the fake folder.
    FileSystem* fileSystem = nullptr;
    std::string folder = FakeFolder::kFolder;

    // For each name the path is folder + name, and rows alternate old name and an empty new name.
    // Example: names {"a.jpg", "b.jpg"} give files {"/bilder/a.jpg", "/bilder/b.jpg"} and rows
    // {"a.jpg", "", "b.jpg", ""}.
    TestRunResult Plan() {
        std::vector<std::string> files;
        std::vector<std::string> rows;
        for (const std::string& name : names) {
            files.push_back(folder + name);
            rows.push_back(name);
            rows.emplace_back();
        }
        // Left empty, the count is the number of names, e.g. U"4" for four; a case sets it itself,
        // like U"100" for two names, so the numbering checks see a larger file count than the
        // names loaded.
        if (fileCountText.empty()) {
            fileCountText = U32(std::to_string(names.size()));
        }
        // The fake is rebuilt on each call from existing, nameMax and nameUnit, and lives until
        // PlanTestRun returns; with fileSystem set it is built but not passed on.
        FakeFolder fake(existing);
        fake.nameMax = nameMax;
        fake.nameUnit = nameUnit;
        TestRunObserver quiet;
        return PlanTestRun(options, files, rows, fileCountText,
                           fileSystem != nullptr ? *fileSystem : fake, quiet);
    }

    // Copies each character of the string into one char32_t, as for the digits of a count.
    static std::u32string U32(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }
};

// Rows alternate old and new names, so the odd indexes 1, 3, 5 … hold the new names in file order.
std::vector<std::string> NewNames(const TestRunResult& result) {
    std::vector<std::string> names;
    for (std::size_t row = 1; row < result.Rows.size(); row += 2) {
        names.push_back(result.Rows[row]);
    }
    return names;
}

TEST(TestRun, EmptyNameListDoesNothing) {
    TRenameOptions options;
    options.StartNumber = U"";
    FakeFolder folder;
    struct Counting : TestRunObserver {
        int calls = 0;
        void ProgressMaximum(int) override { ++calls; }
        void NamesDone(const TestRunResult&) override { ++calls; }
    } observer;
    // One file is given but no rows, so nothing is loaded: the observer gets neither a progress
    // maximum nor NamesDone, and the empty start number comes back unchanged, unlike the numbering
    // test, where an empty field comes back as "1".
    const TestRunResult result =
        PlanTestRun(options, {"/bilder/a.jpg"}, {}, U"1", folder, observer);
    EXPECT_TRUE(result.NothingLoaded);
    EXPECT_TRUE(result.Rows.empty());
    EXPECT_FALSE(result.Faulty());
    EXPECT_EQ(result.StartNumberText, U"");
    EXPECT_EQ(observer.calls, 0);
}

TEST(TestRun, NumbersChangedNamesOnlyAndKeepsTheProtocolFile) {
    struct Case {
        const char* label;
        std::u32string start;
        std::u32string startAfter;
        std::vector<std::string> newNames;
    };
    const Case cases[] = {
        {"empty start number", U"", U"1", {"001.jpg", "Morvelan.KQ", "001n.kq", "002.jpg"}},
        {"start at zero", U"0", U"0", {"000.jpg", "Morvelan.KQ", "001n.kq", "002.jpg"}},
    };
    // Skip 4 keeps the last four characters after the number. With start 0, the first file becomes
    // 000.jpg and uses up 0, so the next two get 1 and 2. With the empty field read as 1, the
    // first would become 001.jpg, its own name, so 1 stays free for the third file and b.jpg gets
    // 2. Either way the lists agree after the first name.
    for (const Case& c : cases) {
        PlannedRun run;
        run.options.DeleteEnabled = false;
        run.options.NumberingEnabled = true;
        run.options.SkipCount = U"4";
        run.options.StartNumber = c.start;
        // Starting at 1, the first file keeps its name and uses up no number; the
        // protocol file always keeps its name, a differently written one does not.
        run.names = {"001.jpg", "Morvelan.KQ", "morvelan.kq", "b.jpg"};
        const TestRunResult result = run.Plan();
        EXPECT_EQ(result.StartNumberText, c.startAfter) << c.label;
        EXPECT_EQ(NewNames(result), c.newNames) << c.label;
        // The even rows keep the loaded names exactly as they were, also for files given new
        // names.
        for (std::size_t i = 0; i < run.names.size(); ++i) {
            EXPECT_EQ(result.Rows[2 * i], run.names[i]) << c.label;
        }
    }
}

TEST(TestRun, ReportsChecksInRunOrder) {
    PlannedRun run;
    run.options.DeleteEnabled = false;
    run.options.SkipCount = U"4";
    run.options.DeleteCount = U"2";
    run.options.PrefixEnabled = true;
    run.options.PrefixText = U"X";
    run.options.SearchEnabled = true;
    run.options.SearchWord = U"oto";
    run.names = {"ot", "Foto.jpg", "Moto.png", "foto.jpg"};
    run.existing = {"XFoto.jpg"};
    const TestRunResult result = run.Plan();

    // "ot" fails the length check (2 characters against skip 4 plus delete 2) and keeps its own
    // name as its new name, while the other three files get the prefix.
    EXPECT_EQ(NewNames(result),
              (std::vector<std::string>{"ot", "XFoto.jpg", "XMoto.png", "Xfoto.jpg"}));
    // Error lines come in pairs, a name then a message. The per-file checks come first, then the
    // taken name, then equal new names, each pair both ways. The figures are row indexes of the
    // new names: Foto.jpg is file 1, so its new name is row 3; foto.jpg is file 3, so row 7. A
    // taken name is shown by its new name, a too-short one by its old name.
    EXPECT_EQ(result.ErrorLines, (std::vector<std::string>{
                                     "ot",
                                     "  Name zu kurz ",
                                     "ot",
                                     " Suchwort länger als Dateiname ",
                                     "XFoto.jpg",
                                     "  Existiert im Verzeichnis ",
                                     "Xfoto.jpg >>  7  <-->  3",
                                     "  Mehrfach nach umbenennen ",
                                     "XFoto.jpg >>  3  <-->  7",
                                     "  Mehrfach nach umbenennen ",
                                 }));
    EXPECT_TRUE(result.Faulty());
}

TEST(TestRun, NumberingChecksFillCharactersOnceAndSkipsTheLengthCheck) {
    PlannedRun run;
    run.options.DeleteEnabled = false;
    run.options.NumberingEnabled = true;
    run.options.FillPattern = U"0";
    run.options.SkipCount = U"2";
    run.options.DeleteCount = U"99";
    run.names = {"a.jpg", "b.jpg"};
    run.fileCountText = U"100";
    // Skip 2 keeps only "pg" after the number. The fill-character line is written once for the
    // run, and no too-short line appears although 2 + 99 exceeds each five-character name.
    const TestRunResult result = run.Plan();
    EXPECT_EQ(result.ErrorLines, (std::vector<std::string>{" Nummerieren: Zuwenig Füllzeichen"}));
    // With a skip of 2, the hint asks for a skip of at least 4.
    EXPECT_EQ(NewNames(result), (std::vector<std::string>{"01pg", "02pg"}));
    EXPECT_EQ(result.HintText, "Überspingen min. auf 4. einstellen ");
}

TEST(TestRun, HintFieldFollowsTheLastApplicableRule) {
    const std::string startHint = "Hinweis auf veränderung \r\ndes DATEITYP_SUFFIX ";
    const std::string shortSkipHint = "Auf Datei.Suffix  achten ! ";
    struct Case {
        const char* label;
        std::u32string skip;
        bool replace;
        std::vector<std::string> names;
        std::string text;
        std::string tooltip;
    };
    const Case cases[] = {
        {"skip 4", U"4", false, {"a.jpg"}, "", startHint},
        {"skip 3, four-character extension",
         U"3",
         false,
         {"a.jpg"},
         "Dateinamenerweiterung beachten !!",
         shortSkipHint},
        {"skip 1, text stays from an earlier file",
         U"1",
         false,
         {"a.jpg", "b.jpeg", "c"},
         "Dateinamenerweiterung beachten !!",
         shortSkipHint},
        {"skip 2, other extension", U"2", false, {"b.jpeg", "c.d\\ext"}, "", shortSkipHint},
        {"replace always last",
         U"3",
         true,
         {"a.jpg"},
         "Ersetzen Dateinamenerweiterung beachten !!",
         shortSkipHint},
        {"replace without short skip",
         U"0",
         true,
         {"abc"},
         "Ersetzen Dateinamenerweiterung beachten !!",
         startHint},
    };
    // In these cases, skip 1 to 3 gives the short-skip tooltip, and 0 or 4 the start one. The text
    // appears only where a loaded name ends in ".jpg" and then stays, as case three shows with
    // b.jpeg and c loaded after a.jpg. Replace sets its own text last, over any earlier one.
    for (const Case& c : cases) {
        PlannedRun run;
        run.options.SkipCount = c.skip;
        run.options.ReplaceEnabled = c.replace;
        run.names = c.names;
        const TestRunResult result = run.Plan();
        EXPECT_EQ(result.HintText, c.text) << c.label;
        EXPECT_EQ(result.HintTooltip, c.tooltip) << c.label;
    }
}

// Only '/' separates folders: a new name keeps every other character, an unchanged name
// stays byte for byte, and a name no file can bear is reported and left alone.
TEST(TestRun, NewNamesKeepTheirCharactersAndStayInTheFolder) {
    const std::string lineBreak = "  Zeilenumbruch im Namen ";
    const std::string nul = "  Nullzeichen im Namen ";
    const std::string exists = "  Existiert im Verzeichnis ";
    struct Case {
        const char* label;
        std::string name;      // the loaded file's bare name
        std::u32string prefix; // written before the name; empty: nothing changes
        std::string newName;   // row 2i+1
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"unchanged, colon", "Treffen 10:30.txt", U"", "Treffen 10:30.txt", {}},
        {"unchanged, backslash", "a\\b.txt", U"", "a\\b.txt", {}},
        {"unchanged, not UTF-8", "caf\xE9:\\\xFF.txt", U"", "caf\xE9:\\\xFF.txt", {}},
        {"colon kept", "Foto 12:30.jpg", U"X", "XFoto 12:30.jpg", {}},
        {"colon in the prefix kept, whole name tested",
         "x.jpg",
         U"a:b_",
         "a:b_x.jpg",
         {"a:b_x.jpg", exists}},
        {"backslashes kept", "x.jpg", U"C:\\Temp\\", "C:\\Temp\\x.jpg", {}},
        {"subfolder cut", "x.jpg", U"sub/", "x.jpg", {}},
        {"parent folder cut", "x.jpg", U"../", "x.jpg", {}},
        {"absolute path cut", "x.jpg", U"/etc/", "x.jpg", {}},
        {"NUL",
         "a.txt",
         std::u32string(U"2024\0Z", 6),
         std::string("2024\0Za.txt", 11),
         {"a.txt", nul}},
        {"line break in the new name", "a.txt", U"X\n", "X\na.txt", {"a.txt", lineBreak}},
        {"line break in the old name",
         "zwei\nZeilen.jpg",
         U"X",
         "Xzwei\nZeilen.jpg",
         {"zwei\nZeilen.jpg", lineBreak}},
        {"carriage return in the old name", "cr\r.jpg", U"", "cr\r.jpg", {"cr\r.jpg", lineBreak}},
    };
    // The prefix splits on '/' only: "sub/", "../" and "/etc/" leave just "x.jpg", while colons
    // and backslashes stay in the name, so "C:\Temp\x.jpg" is one name in this folder.
    for (const Case& c : cases) {
        PlannedRun run;
        run.options.PrefixEnabled = !c.prefix.empty();
        run.options.PrefixText = c.prefix;
        run.names = {c.name};
        // Only the folder's own entries may count, never one in another folder, and a
        // name cut at its NUL must not be looked up either.
        run.existing = {"sub/x.jpg", "../x.jpg", "etc/x.jpg", "a:b_x.jpg", "2024"};
        const TestRunResult result = run.Plan();
        // Exactly one old and one new row per file, whatever the prefix held.
        ASSERT_EQ(result.Rows.size(), 2u) << c.label;
        EXPECT_EQ(result.Rows[0], c.name) << c.label;
        EXPECT_EQ(result.Rows[1], c.newName) << c.label;
        EXPECT_EQ(result.ErrorLines, c.errors) << c.label;
        // NUL and line breaks exclude the file from renaming, while a taken name is reported but
        // leaves it included; the exists line names the new name, the others the old name.
        const bool excluded = !c.errors.empty() && c.errors.back() != exists;
        EXPECT_EQ(result.Excluded, std::vector<bool>{excluded}) << c.label;
    }
}

// The limit counts what the folder's file system counts: bytes, where an umlaut takes two
// and an emoji four; or UTF-16 units (exFAT, FAT, NTFS, Windows shares), where an umlaut
// takes one and an emoji two, up to 255 whatever else the file system names. A name at the
// limit passes.
TEST(TestRun, NewNamesLongerThanTheFolderTakesAreReported) {
    const std::string umlaut = "\xC3\xA4";
    const std::string emoji = "\xF0\x9F\x98\x80";
    const std::vector<std::string> names = {
        "abcdefg.jpg",                                          // 12 bytes, 12 units with the "X"
        "abcdefgh.jpg",                                         // 13 bytes, 13 units
        umlaut + "bcdef.jpg",                                   // 12 bytes, 11 units
        umlaut + "bcdefg.jpg",                                  // 13 bytes, 12 units
        emoji + "bcdef.jpg",                                    // 14 bytes, 12 units
        emoji + "bcdefg.jpg",                                   // 15 bytes, 13 units
        std::string(254, 'a'),                                  // 255 bytes, 255 units
        std::string(127, 'a') + umlaut + std::string(127, 'a'), // 257 bytes, 256 units
    };
    struct Case {
        const char* label;
        long nameMax;
        NameUnit unit;
        std::vector<std::size_t> tooLong; // the files reported
        std::string message;
    };
    const std::string bytes12 = "  Name zu lang (max. 12 Byte) ";
    const std::string units12 = "  Name zu lang (max. 12 Zeichen) ";
    const std::string units255 = "  Name zu lang (max. 255 Zeichen) ";
    // Traced with the "X" prefix: at 12 bytes, files 1 (13), 3 (13), 4 (14), 5 (15), 6 (255) and 7
    // (257) are over. At 12 units, files 1 (13), 5 (13), 6 (255) and 7 (256) are over. In UTF-16
    // units, with no limit or 1530 named, the cap is 255, so only file 7 with 256 units is
    // reported. In bytes with no limit, nothing is reported.
    const Case cases[] = {
        {"12 bytes", 12, NameUnit::Bytes, {1, 3, 4, 5, 6, 7}, bytes12},
        {"12 UTF-16 units", 12, NameUnit::Utf16, {1, 5, 6, 7}, units12},
        {"UTF-16 units, no limit named", -1, NameUnit::Utf16, {7}, units255},
        {"UTF-16 units, a larger limit named", 1530, NameUnit::Utf16, {7}, units255},
        {"bytes, no limit named", -1, NameUnit::Bytes, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlannedRun run;
        run.options.PrefixEnabled = true;
        run.options.PrefixText = U"X";
        run.names = names;
        run.nameMax = c.nameMax;
        run.nameUnit = c.unit;
        const TestRunResult result = run.Plan();
        std::vector<std::string> expected;
        for (const std::size_t file : c.tooLong) {
            expected.push_back(names[file]);
            expected.push_back(c.message);
        }
        EXPECT_EQ(result.ErrorLines, expected);
        // A name too long is reported, yet the file stays included, unlike a NUL or a line break.
        EXPECT_EQ(result.Excluded, std::vector<bool>(names.size(), false));
    }
    // Given only a number, the message uses the byte wording.
    EXPECT_EQ(NameTooLongMessage(255), "  Name zu lang (max. 255 Byte) ");
}

// Each problem names its file (none for the run), its kind and its figures, and writes the
// error window's lines it always wrote.
TEST(TestRun, RecordsEveryProblemAsAValueBesideItsLines) {
    using namespace problem;
    const std::string tooLong = "  Name zu lang (max. 12 Byte) ";
    const std::string duplicate = "  Mehrfach nach umbenennen ";
    struct Case {
        const char* label;
        std::vector<std::string> names;
        std::function<void(PlannedRun&)> setUp;
        std::vector<TestProblem> problems;
        std::vector<std::vector<std::size_t>> concerned; // per problem
        std::vector<std::string> lines;
        std::vector<bool> excluded;
    };
    // FilesConcerned turns a duplicate's row index r into file (r - 1) / 2, Row first:
    // DuplicateName{5, 3} gives files {2, 1}. A problem of the run, with File empty, concerns no
    // file.
    const Case cases[] = {
        {"too few fill characters, for the run",
         {"a.jpg", "b.jpg"},
         [](PlannedRun& run) {
             run.options.NumberingEnabled = true;
             run.options.FillPattern = U"0";
             run.options.SkipCount = U"4";
             run.fileCountText = U"100";
         },
         {{std::nullopt, TooFewFillCharacters{1, 2}}},
         {{}},
         {" Nummerieren: Zuwenig Füllzeichen"},
         {false, false}},
        {"name too short: skip plus delete count",
         {"abcdef", "abcde"},
         [](PlannedRun& run) {
             run.options.SkipCount = U"4";
             run.options.DeleteCount = U"2";
         },
         {{1, NameTooShort{5, 6}}},
         {{1}},
         {"abcde", "  Name zu kurz "},
         {false, false}},
        {"search word longer than the name",
         {"Foto.jpg", "ot"},
         [](PlannedRun& run) {
             run.options.SearchEnabled = true;
             run.options.SearchWord = U"oto";
         },
         {{1, SearchWordTooLong{3, 2}}},
         {{1}},
         {"ot", " Suchwort länger als Dateiname "},
         {false, false}},
        {"new name exists: the file whose new name is taken, not the one that bears it",
         {"b.jpg", "Xb.jpg"},
         [](PlannedRun& run) {
             run.options.PrefixEnabled = true;
             run.options.PrefixText = U"X";
             run.existing = {"b.jpg", "Xb.jpg"};
         },
         {{0, NameExists{}}},
         {{0}},
         {"Xb.jpg", "  Existiert im Verzeichnis "},
         {false, false}},
        {"new name too long: its bytes and the folder's limit",
         {"abcdefg.jpg", "abcdefgh.jpg"},
         [](PlannedRun& run) {
             run.options.PrefixEnabled = true;
             run.options.PrefixText = U"X";
             run.nameMax = 12;
         },
         {{1, NameTooLong{13, 12}}},
         {{1}},
         {"abcdefgh.jpg", tooLong},
         {false, false}},
        {"NUL in the new name",
         {"a.txt"},
         [](PlannedRun& run) {
             run.options.PrefixEnabled = true;
             run.options.PrefixText = std::u32string(U"2024\0Z", 6);
         },
         {{0, Nul{}}},
         {{0}},
         {"a.txt", "  Nullzeichen im Namen "},
         {true}},
        {"equal new names: both files of each listed pair",
         {"a.jpg", "A.jpg", "a.JPG"},
         [](PlannedRun&) {},
         {{1, DuplicateName{3, 1}},
          {2, DuplicateName{5, 1}},
          {2, DuplicateName{5, 3}},
          {1, DuplicateName{3, 5}}},
         {{1, 0}, {2, 0}, {2, 1}, {1, 2}},
         {"A.jpg >>  3  <-->  1", duplicate, "a.JPG >>  5  <-->  1", duplicate,
          "a.JPG >>  5  <-->  3", duplicate, "A.jpg >>  3  <-->  5", duplicate},
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlannedRun run;
        run.names = c.names;
        c.setUp(run);
        const TestRunResult result = run.Plan();
        EXPECT_EQ(result.Problems, c.problems);
        ASSERT_EQ(result.Problems.size(), c.concerned.size());
        // Problems are compared whole with ==, and PrintTo above shows both sides on a mismatch.
        for (std::size_t k = 0; k < c.concerned.size(); ++k) {
            EXPECT_EQ(FilesConcerned(result.Problems[k]), c.concerned[k]) << k;
        }
        EXPECT_EQ(result.ErrorLines, c.lines);
        EXPECT_EQ(result.Excluded, c.excluded);
    }
}

// A line break in either name leaves the file alone; the problem tells which name holds it.
TEST(TestRun, LineBreakProblemTellsWhichNameHoldsIt) {
    struct Case {
        const char* label;
        std::string name;
        std::u32string search;
        std::u32string replacement;
        problem::LineBreak expected;
    };
    // "\r" counts as a line break as well as "\n". Replacing "c" with "C" leaves the carriage
    // return in both names, so both flags are set, while replacing "\n" with "_" clears it from
    // the new name only.
    const Case cases[] = {
        {"in the old name, replaced away", "zwei\nZeilen.jpg", U"\n", U"_", {true, false}},
        {"in the new name only", "axb.txt", U"x", U"\n", {false, true}},
        {"in both", "cr\r.jpg", U"c", U"C", {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlannedRun run;
        run.options.SearchEnabled = true;
        run.options.SearchWord = c.search;
        run.options.ReplaceEnabled = true;
        run.options.Replacement = c.replacement;
        run.names = {c.name};
        const TestRunResult result = run.Plan();
        EXPECT_EQ(result.Problems, (std::vector<TestProblem>{{0, c.expected}}));
        EXPECT_EQ(result.ErrorLines,
                  (std::vector<std::string>{c.name, "  Zeilenumbruch im Namen "}));
        EXPECT_EQ(result.Excluded, std::vector<bool>{true});
    }
}

// A name that reads as one of the protocol's own lines would be taken for one by the rename
// back: such a file is reported and left as it is. A name that merely holds such a text
// after other characters is a name like any other.
TEST(TestRun, ANameThatReadsAsAProtocolLineIsReportedAndLeftAlone) {
    const std::string heading = "\xC2\xB0\xC2\xB0\xC2\xB0  Protokoll  >  > > > > >>> ERSTELLT AM ";
    const std::string signature =
        "\xC2\xB0\xC2\xB0\xC2\xB0  Selvokari  Dateinamen-Editor  Morvelan  >>>  UMBENANNT  ";
    struct Case {
        const char* label;
        std::string name;
        std::u32string prefix;
        std::optional<problem::ProtocolLineName> expected;
    };
    // Only a name that reads as such a line from its first character on is caught: a prefix that
    // makes the new name start with the heading, or an old name equal to the signature line. "X_"
    // before the heading's text makes it an ordinary name.
    const Case cases[] = {
        {"a prefix makes a heading", "1.jpg", U32(heading), problem::ProtocolLineName{false, true}},
        {"the old name is the signature line", signature, U"X",
         problem::ProtocolLineName{true, false}},
        {"a heading's text after other characters is a name", "X_" + heading + "1.jpg", U"Y",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlannedRun run;
        run.options.PrefixEnabled = true;
        run.options.PrefixText = c.prefix;
        run.names = {c.name};
        const TestRunResult result = run.Plan();
        if (c.expected) {
            EXPECT_EQ(result.Problems, (std::vector<TestProblem>{{0, *c.expected}}));
            EXPECT_EQ(result.ErrorLines,
                      (std::vector<std::string>{c.name, "  Name wie eine Protokollzeile "}));
            EXPECT_EQ(result.Excluded, std::vector<bool>{true});
        } else {
            EXPECT_TRUE(result.Problems.empty());
            EXPECT_EQ(result.Excluded, std::vector<bool>{false});
        }
    }
}

// Beyond the listed pairs the report only counts; the files those pairs hold are still named.
TEST(TestRun, CountsTheEqualPairsBeyondTheListAndNamesTheirFiles) {
    // Alternating spellings make all 72 names equal once letter case is folded, and the last two
    // names are equal to each other only.
    PlannedRun run;
    // 72 equal names make 71 * 71 pairs, 41 more than the 5,000 listed; the last two
    // files' pair (reported both ways) is beyond the list too.
    for (int i = 0; i < 72; ++i) {
        run.names.push_back(i % 2 == 0 ? "same" : "SAME");
    }
    run.names.insert(run.names.end(), {"other", "OTHER"});
    const TestRunResult result = run.Plan();

    // The 5,000 listed pairs, plus one problem that counts the rest.
    ASSERT_EQ(result.Problems.size(), 5001u);
    const TestProblem& more = result.Problems.back();
    // The count is 41 beyond the list among the 72 names plus the other pair both ways, 43 in all.
    // Files holds just 72 and 73, the two files whose pair lies wholly beyond the list.
    EXPECT_EQ(more, (TestProblem{std::nullopt, problem::MoreDuplicateNames{43, {72, 73}}}));
    EXPECT_EQ(FilesConcerned(more), (std::vector<std::size_t>{72, 73}));
    // Two lines for each of the 5,000 listed pairs, plus one closing line with the count.
    EXPECT_EQ(result.ErrorLines.size(), 10001u);
    EXPECT_EQ(result.ErrorLines.back(), "  ... und 43 weitere Paare  Mehrfach nach umbenennen ");
}

// Any entry under a new name blocks it, not only a file: a folder or a link to nowhere
// would make the rename fail just the same.
TEST(TestRun, EveryKindOfEntryUnderANewNameIsReported) {
    TempDir dir;
    RealFileSystemIn fs(dir.Path());
    dir.Touch("Xfile.jpg");
    dir.MakeFolder("Xfolder.jpg");
    // The link points at a name that does not exist; followed, it would lead to no entry, yet the
    // expected lines show it blocks its name just the same.
    ASSERT_EQ(::symlink("nowhere", (dir / "Xlink.jpg").c_str()), 0);
    PlannedRun run;
    run.options.PrefixEnabled = true;
    run.options.PrefixText = U"X";
    run.names = {"file.jpg", "folder.jpg", "link.jpg", "free.jpg"};
    run.fileSystem = &fs;
    run.folder = dir.Path();

    const TestRunResult result = run.Plan();

    const std::string exists = "  Existiert im Verzeichnis ";
    EXPECT_EQ(result.ErrorLines, (std::vector<std::string>{"Xfile.jpg", exists, "Xfolder.jpg",
                                                           exists, "Xlink.jpg", exists}));
}

TEST(TestRun, FieldWithoutANumberFailsTheRun) {
    struct Case {
        std::u32string TRenameOptions::*field;
        std::u32string text;
    };
    const Case cases[] = {
        {&TRenameOptions::SkipCount, U"4x"},
        {&TRenameOptions::DeleteCount, U" 1"},
        {&TRenameOptions::StartNumber, U"2147483648"},
    };
    for (const Case& c : cases) {
        PlannedRun run;
        // A pointer to member picks which field of the options gets the text, so one loop covers
        // all three fields.
        run.options.*c.field = c.text;
        run.names = {"a.jpg"};
        // Each text must throw ConvertError from Plan; "2147483648" is one past the largest 32-bit
        // int, " 1" has a leading space and "4x" trailing letters. ADD_FAILURE runs only if Plan
        // returns.
        try {
            run.Plan();
            ADD_FAILURE() << "no failure";
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(c.text.begin(), c.text.end()) +
                                    "' ist kein gültiger Integerwert");
        }
    }
}

TEST(TestRun, ObserverSeesBothLoopsAndBothEventRounds) {
    struct Recorder : TestRunObserver {
        std::vector<std::string> events;
        void ProgressMaximum(int m) override { events.push_back("max " + std::to_string(m)); }
        void ProgressPosition(int p) override { events.push_back("pos " + std::to_string(p)); }
        void NamesDone(const TestRunResult& soFar) override {
            events.push_back("names " + std::to_string(soFar.ErrorLines.size()));
        }
        void DuplicatesDone(const TestRunResult& soFar) override {
            events.push_back("duplicates " + std::to_string(soFar.ErrorLines.size()));
        }
    } recorder;
    TRenameOptions options;
    // Both one-letter names are shorter than skip 2, giving two lines each, hence "names 4";
    // "duplicates 6" means the equal pair added two lines more.
    options.SkipCount = U"2"; // both names too short, and equal once folded
    FakeFolder folder;
    PlanTestRun(options, {"/bilder/a", "/bilder/A"}, {"a", "", "A", ""}, U"2", folder, recorder);
    // The first loop runs over the two files. The second loop's maximum is 4, the number of rows
    // here. Each loop's NamesDone or DuplicatesDone comes after its last position.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"max 2", "pos 0", "pos 1", "names 4", "max 4", "pos 0",
                                        "pos 1", "pos 2", "pos 3", "duplicates 6"}));
}

} // namespace
