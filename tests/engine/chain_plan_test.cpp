// Chains and cycles: the order of renames that wait for each other, the temporary names that
// break cycles, and what the test run reports with chains allowed (and without them).
#include "engine/chain_plan.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

#include "engine/test_run.h"
#include "platform/file_system.h"
#include "support/case_insensitive_folder.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"

namespace {

using Files = std::vector<std::size_t>;

// File i waits for holder[i] (-1: for nobody); moves[i] false keeps the file where it is.
struct OrderCase {
    const char* name;
    std::vector<int> holder;
    std::vector<bool> moves;
    // Expected Order as file indices in renaming order. The file put aside comes last in its
    // cycle, as in the three-cycle's {2, 1, 0}.
    Files order;
    // Expected cycles, each starting with the file moved to a temporary name; the swap {1, 0}
    // gives {{0, 1}}.
    std::vector<Files> cycles;
    // Expected Blocked flags. These may be left empty or short, because the loop pads them with
    // false up to the file count.
    std::vector<bool> blocked;
};

// Builds the engine's input from a case. An empty moves vector means every file moves. Holder is
// set only for holder values of zero or more, so -1 leaves it unset.
std::vector<ChainFile> ChainOf(const OrderCase& c) {
    std::vector<ChainFile> files(c.holder.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].Moves = c.moves.empty() || c.moves[i];
        if (c.holder[i] >= 0) {
            files[i].Holder = static_cast<std::size_t>(c.holder[i]);
        }
    }
    return files;
}

// Each case checks Order, Cycles and Blocked together. In "two files waiting for one name", files
// 0 and 1 both want file 2's name, so both are blocked. File 2 waits for nobody, so it is the only
// file ordered.
TEST(OrderChains, RenamesChainsFromTheFarEndAndBreaksEachCycleOnce) {
    const std::vector<OrderCase> cases = {
        {"independent files keep their load order", {-1, -1, -1}, {}, {0, 1, 2}, {}, {}},
        {"a chain goes from its free end", {1, 2, -1}, {}, {2, 1, 0}, {}, {}},
        {"a chain met from its far end", {-1, 0, 1}, {}, {0, 1, 2}, {}, {}},
        {"a swap", {1, 0}, {}, {1, 0}, {{0, 1}}, {}},
        {"a three-cycle", {1, 2, 0}, {}, {2, 1, 0}, {{0, 2, 1}}, {}},
        {"two cycles and a chain", {1, 0, 3, -1, 2}, {}, {1, 0, 3, 2, 4}, {{0, 1}}, {}},
        {"a held name that does not go blocks its chain",
         {1, 2, -1},
         {true, true, false},
         {},
         {},
         {true, true, false}},
        {"a cycle with a member that stays is blocked whole",
         {1, 2, 0},
         {true, true, false},
         {},
         {},
         {true, true, false}},
        {"two files waiting for one name are blocked, the holder goes",
         {2, 2, -1},
         {},
         {2},
         {},
         {true, true, false}},
        {"what waits for a blocked file is blocked too",
         {1, 2, 2, -1},
         {},
         {3},
         {},
         {true, true, true, false}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ChainOrder order = OrderChains(ChainOf(c));
        // Files that stay are neither ordered nor blocked; everything else once.
        EXPECT_EQ(order.Order, c.order);
        EXPECT_EQ(order.Cycles, c.cycles);
        // Cases with nothing blocked leave blocked empty; resizing with false turns that into one
        // flag per file before the comparison.
        std::vector<bool> blocked = c.blocked;
        blocked.resize(c.holder.size(), false);
        EXPECT_EQ(order.Blocked, blocked);
    }
}

// Files named by numbers; each takes the name of its holder or a fresh one. Playing the order
// through with a temporary name per cycle must never meet a taken name and must end with
// every file under its new name.
TEST(OrderChains, EveryRandomPlanOfChainsAndCyclesPlaysThroughWithoutMeetingATakenName) {
    // A fixed seed keeps all 300 rounds the same on every run, so a failing round number can be
    // replayed.
    std::mt19937 random(38);
    for (int round = 0; round < 300; ++round) {
        // n ranges from 2 to 50 files.
        const std::size_t n = 2 + random() % 49;
        // A random permutation of old names onto new ones, some targets fresh.
        std::vector<std::size_t> target(n);
        for (std::size_t i = 0; i < n; ++i) {
            target[i] = i;
        }
        // target is a permutation, so no two files want the same old name and no file can be
        // blocked by a second waiter.
        std::shuffle(target.begin(), target.end(), random);
        std::vector<ChainFile> files(n);
        std::vector<std::size_t> newName(n);
        for (std::size_t i = 0; i < n; ++i) {
            // About one file in four gets the fresh name n + i, which no file holds. Its own old
            // name is then freed without any wait.
            const bool fresh = random() % 4 == 0;
            newName[i] = fresh ? n + i : target[i];
            // A file stays only when it is not fresh and its target is its own index. Then it has
            // no Holder, and since target is a permutation, no other file wants its name.
            files[i].Moves = newName[i] != i;
            if (!fresh && target[i] != i) {
                files[i].Holder = target[i];
            }
        }
        const ChainOrder order = OrderChains(files);
        SCOPED_TRACE("round " + std::to_string(round));
        // With these plans no file waits for a name that stays or that two files want, so any
        // blocked file is a failure.
        ASSERT_TRUE(
            std::none_of(order.Blocked.begin(), order.Blocked.end(), [](bool b) { return b; }));

        // Simulated folder that maps each name to the file holding it; at the start file i sits
        // under name i.
        std::map<std::size_t, std::size_t> holderOf; // name -> file
        for (std::size_t i = 0; i < n; ++i) {
            holderOf[i] = i;
        }
        std::set<std::size_t> parked;
        // Each cycle's first file goes to a temporary name before the order is played. Only its
        // old name is released here; the temporary name itself is not tracked.
        for (const Files& cycle : order.Cycles) {
            holderOf.erase(cycle.front());
            parked.insert(cycle.front());
        }
        std::vector<std::size_t> where(n);
        for (std::size_t i = 0; i < n; ++i) {
            where[i] = i;
        }
        // Replays the renames: the new name must be free, then the current name is released and
        // the new one taken. A staying file that wrongly appeared in Order would find its own name
        // taken here.
        for (const std::size_t i : order.Order) {
            ASSERT_FALSE(holderOf.contains(newName[i])) << "file " << i << " meets a taken name";
            // A parked file's old name was already released, so erasing it from parked stands for
            // leaving its temporary name.
            if (!parked.erase(i)) {
                holderOf.erase(where[i]);
            }
            holderOf[newName[i]] = i;
            where[i] = newName[i];
        }
        // Every file put aside must have been renamed out of its temporary name by the end of the
        // order.
        EXPECT_TRUE(parked.empty());
        for (std::size_t i = 0; i < n; ++i) {
            if (files[i].Moves) {
                EXPECT_EQ(where[i], newName[i]) << "file " << i << " was not renamed";
            }
        }
    }
}

// The fixed prefix and both numbers form the name, followed by the old name's last extension. As
// the cases show, the extension is dropped when it is empty, very long, holds a non-ASCII letter
// or holds a space.
TEST(TemporaryName, IsPlainShortAndKeepsAShortAsciiExtension) {
    struct Case {
        const char* oldName;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"IMG_001.jpg", "Morvelan-Ringtausch-4711-3.jpg"},
        {"Brief.Entwurf.docx", "Morvelan-Ringtausch-4711-3.docx"},
        {"ohne Endung", "Morvelan-Ringtausch-4711-3"},
        {"Grüße.târ", "Morvelan-Ringtausch-4711-3"},
        {"archiv.sehrlangeendung", "Morvelan-Ringtausch-4711-3"},
        {"punkt.", "Morvelan-Ringtausch-4711-3"},
        {"a.b c", "Morvelan-Ringtausch-4711-3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TemporaryName(4711, 3, c.oldName), c.expected) << c.oldName;
    }
    // Even with the largest 64-bit unsigned value and an eight-character extension, the name must
    // fit within kTemporaryNameMax and use only letters, digits, dots and hyphens.
    const std::string longest = TemporaryName(4194304, 18446744073709551615UL, "x.12345678");
    EXPECT_LE(longest.size(), kTemporaryNameMax);
    EXPECT_TRUE(std::all_of(longest.begin(), longest.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    }));
}

TEST(TemporaryName, PassesOverNamesTakenInAnyLetterCase) {
    // taken holds folded names, so counters 1 and 2 count as taken whichever letter case they were
    // written in.
    std::unordered_set<std::string> taken = {FoldedName("morvelan-ringtausch-7-1.jpg"),
                                             FoldedName("MORVELAN-RINGTAUSCH-7-2.JPG")};
    // next starts at 1 and is passed to both calls. The first call passes over 1 and 2 and returns
    // 3; the second returns 4, not 3 again.
    unsigned long next = 1;
    EXPECT_EQ(ChooseTemporaryName(7, next, "a.jpg", -1, taken), "Morvelan-Ringtausch-7-3.jpg");
    // Passing -1 as the fourth argument accepts names of this length. The following call passes 12
    // and gets an empty string, meaning no name could be chosen.
    EXPECT_EQ(ChooseTemporaryName(7, next, "b.jpg", -1, taken), "Morvelan-Ringtausch-7-4.jpg");
    // A folder whose names are too short for any of them.
    EXPECT_EQ(ChooseTemporaryName(7, next, "c.jpg", 12, taken), "");
}

// Creates a temp folder holding the loaded names and the extra ones, but plans only the loaded
// names.
struct ChainRunCase {
    TRenameOptions options;
    std::vector<std::string> names;
    std::vector<std::string> others; // further files of the folder, not loaded

    // Without fs the real temp folder answers the planner. With fs, paths are built from fs's
    // current folder and fs answers instead, though the files are still created in the temp dir.
    // Rows come in pairs of old name and empty new-name slot, so Rows[1] is the first file's new
    // name.
    TestRunResult Plan(FileSystem* fs = nullptr) const {
        TempDir dir;
        for (const std::string& name : names) {
            dir.Touch(name);
        }
        for (const std::string& name : others) {
            dir.Touch(name);
        }
        RealFileSystemIn real(dir.Path());
        std::vector<std::string> files;
        std::vector<std::string> rows;
        const std::string folder = fs != nullptr ? fs->CurrentFolder() : dir.Path();
        for (const std::string& name : names) {
            files.push_back(folder + name);
            rows.push_back(name);
            rows.emplace_back();
        }
        const std::string count = std::to_string(names.size());
        TestRunObserver quiet;
        // The file count is passed as a UTF-32 string made from its ASCII digits.
        return PlanTestRun(options, files, rows, std::u32string(count.begin(), count.end()),
                           fs != nullptr ? *fs : real, quiet);
    }
};

// Numbering that replaces each name by a number and keeps the extension.
TRenameOptions Numbered(const char32_t* prefix, const char32_t* fill, const char32_t* start,
                        bool chains = true) {
    // SkipCount "4" leaves the last four characters, ".txt" or ".jpg", outside the number, as the
    // expected names show. ChainsEnabled is the switch the "without the option" test turns off.
    TRenameOptions options;
    options.NumberingEnabled = true;
    options.PrefixText = prefix;
    options.FillPattern = fill;
    options.StartNumber = start;
    options.SkipCount = U"4";
    options.ChainsEnabled = chains;
    return options;
}

std::vector<std::string> Lines(std::initializer_list<std::string> lines) {
    return lines;
}

std::string ShiftName(int k) {
    std::string number = std::to_string(k);
    // Pads to three digits: 7 becomes "007" and 100 stays "100". The min keeps the pad count at
    // zero for longer numbers.
    number.insert(0, 3 - std::min<std::size_t>(3, number.size()), '0');
    return "IMG_" + number + ".jpg";
}

TEST(ChainTestRun, TheNumberedShiftRunsBackwardsAndSaysEachNameIsFreedFirst) {
    // IMG_001 to IMG_100 are numbered from 2, so each file takes the next file's name and IMG_100
    // goes to the free IMG_101.
    ChainRunCase run{Numbered(U"IMG_", U"00", U"2"), {}, {}};
    for (int k = 1; k <= 100; ++k) {
        run.names.push_back(ShiftName(k));
    }
    const TestRunResult plan = run.Plan();
    EXPECT_FALSE(plan.Faulty()) << plan.ErrorLines.front();
    // Rows pair old and new names, so index 1 holds file 0's new name and index 199 holds file
    // 99's.
    EXPECT_EQ(plan.Rows[1], "IMG_002.jpg");
    EXPECT_EQ(plan.Rows[199], "IMG_101.jpg");
    ASSERT_TRUE(plan.Chains.has_value());
    Files backwards;
    // Expected order is 99, 98, … 0. The far end's new name is free, and each rename frees the
    // name the file before it waits for.
    for (std::size_t i = 100; i-- > 0;) {
        backwards.push_back(i);
    }
    EXPECT_EQ(plan.Chains->Order, backwards);
    EXPECT_TRUE(plan.Chains->Parked.empty());
    // Every file but the last waits for the next one: its new name, then the note.
    ASSERT_EQ(plan.NoteLines.size(), 2u * 99);
    // Notes follow load order. Pair 0 belongs to file 0 (new name IMG_002.jpg), and pair 98, at
    // index 196, belongs to file 98 (IMG_100.jpg).
    EXPECT_EQ(plan.NoteLines[0], "IMG_002.jpg");
    EXPECT_EQ(plan.NoteLines[1], "wird vorher frei");
    EXPECT_EQ(plan.NoteLines[196], "IMG_100.jpg");
}

TEST(ChainTestRun, CyclesAreBrokenOverATemporaryNameAndSaySo) {
    struct Case {
        const char* name;
        std::vector<std::string> names; // numbered from 1 in this load order
        std::size_t parked;
        std::string note;
    };
    // Numbered from 1, "2.txt" and "1.txt" trade names, and three files shift round a cycle. In
    // both cases the first file in load order is the one put aside.
    const std::vector<Case> cases = {
        {"swap",
         {"2.txt", "1.txt"},
         0,
         "Ringtausch: 2 Dateien über einen Zwischennamen, 1 Umbenennung mehr"},
        {"three-cycle",
         {"2.txt", "3.txt", "1.txt"},
         0,
         "Ringtausch: 3 Dateien über einen Zwischennamen, 1 Umbenennung mehr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRenameOptions options = Numbered(U"", U"", U"1");
        const TestRunResult plan = ChainRunCase{options, c.names, {}}.Plan();
        EXPECT_TRUE(plan.ErrorLines.empty()) << plan.ErrorLines.front();
        ASSERT_TRUE(plan.Chains.has_value());
        EXPECT_EQ(plan.Chains->Parked, Files{c.parked});
        const std::string& temporary = plan.Chains->TemporaryNames[c.parked];
        // The temporary name carries this process's id and keeps the old ".txt". The parked file
        // is renamed last, out of its temporary name.
        EXPECT_TRUE(
            temporary.starts_with("Morvelan-Ringtausch-" + std::to_string(::getpid()) + "-"))
            << temporary;
        EXPECT_TRUE(temporary.ends_with(".txt")) << temporary;
        EXPECT_EQ(plan.Chains->Order.size(), c.names.size());
        EXPECT_EQ(plan.Chains->Order.back(), c.parked);
        // The cycle's two lines: the old name of the file moved aside, then the note.
        const auto note = std::find(plan.NoteLines.begin(), plan.NoteLines.end(), c.note);
        ASSERT_NE(note, plan.NoteLines.end());
        EXPECT_EQ(*(note - 1), c.names[c.parked]);
        // Every file of the cycle gets the waiting note, the parked one included, so the count
        // equals the number of files.
        EXPECT_EQ(std::count(plan.NoteLines.begin(), plan.NoteLines.end(), "wird vorher frei"),
                  static_cast<std::ptrdiff_t>(c.names.size()));
    }
}

TEST(ChainTestRun, NamesHeldOutsideTheRunOrByAFileThatStaysStillFailWithEveryFileThatWaits) {
    struct Case {
        const char* name;
        TRenameOptions options;
        std::vector<std::string> names;
        std::vector<std::string> others;
        std::vector<std::string> errorLinesStart;
        std::vector<bool> excluded;
    };
    TRenameOptions onlyOnes = Numbered(U"", U"", U"2");
    onlyOnes.SearchEnabled = true;
    onlyOnes.SearchWord = U"1";
    const std::vector<Case> cases = {
        // 2.txt → 3.txt meets a file that is not loaded; 1.txt → 2.txt waits for it in vain.
        {"the far end is held by a file not loaded",
         Numbered(U"", U"", U"2"),
         {"1.txt", "2.txt"},
         {"3.txt"},
         {"3.txt", "  Existiert im Verzeichnis ", "2.txt", "  Existiert im Verzeichnis "},
         {true, true}},
        // Only 1.txt is numbered: its new name 2.txt belongs to a file that stays.
        {"the name belongs to a file that keeps its name",
         onlyOnes,
         {"1.txt", "2.txt"},
         {},
         {"2.txt >>  3  <-->  1", "  Mehrfach nach umbenennen ", "2.txt",
          "  Existiert im Verzeichnis "},
         {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestRunResult plan = ChainRunCase{c.options, c.names, c.others}.Plan();
        // Only the leading error lines are compared; more may follow them.
        ASSERT_GE(plan.ErrorLines.size(), c.errorLinesStart.size());
        EXPECT_EQ(std::vector<std::string>(plan.ErrorLines.begin(),
                                           plan.ErrorLines.begin() + static_cast<std::ptrdiff_t>(
                                                                         c.errorLinesStart.size())),
                  c.errorLinesStart);
        EXPECT_EQ(plan.Excluded, c.excluded);
        EXPECT_TRUE(plan.NoteLines.empty());
        // Excluded files must be missing from Order, and every other file must appear in it
        // exactly once.
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            const Files& order = plan.Chains->Order;
            EXPECT_EQ(std::count(order.begin(), order.end(), i), c.excluded[i] ? 0 : 1) << i;
        }
    }
}

// With ChainsEnabled false, the three-cycle is reported as a plain test run reports it. Each
// file's new name, in load order, is said to exist already, and no chain data is produced.
TEST(ChainTestRun, WithoutTheOptionTheReportIsAsBefore) {
    const std::vector<std::string> names = {"2.txt", "3.txt", "1.txt"};
    const TestRunResult plan = ChainRunCase{Numbered(U"", U"", U"1", false), names, {}}.Plan();
    EXPECT_EQ(plan.ErrorLines,
              Lines({"1.txt", "  Existiert im Verzeichnis ", "2.txt", "  Existiert im Verzeichnis ",
                     "3.txt", "  Existiert im Verzeichnis "}));
    EXPECT_TRUE(plan.NoteLines.empty());
    EXPECT_FALSE(plan.Chains.has_value());
    EXPECT_EQ(plan.Excluded, std::vector<bool>(3, false));
}

TEST(ChainTestRun, OnAFolderThatIgnoresCaseNamesEqualButForCaseWaitForEachOther) {
    // 2A.txt → 1A.txt and 1a.txt → 2a.txt: a swap where case is ignored, none where it counts.
    const std::vector<std::string> names = {"2A.txt", "1a.txt"};
    TRenameOptions options = Numbered(U"", U"", U"1");
    // Skipping five characters leaves only the leading digit to be numbered.
    options.SkipCount = U"5";

    // The first plan asks card, filled with the same names, instead of the real folder.
    CaseInsensitiveFolder card;
    for (const std::string& name : names) {
        card.Add(name);
    }
    const TestRunResult onCard = ChainRunCase{options, names, {}}.Plan(&card);
    EXPECT_TRUE(onCard.ErrorLines.empty()) << onCard.ErrorLines.front();
    ASSERT_TRUE(onCard.Chains.has_value());
    // Compared without case, each new name is the other file's old name. That makes a swap, and
    // file 0 is put aside.
    EXPECT_EQ(onCard.Chains->Parked, Files{0});

    const TestRunResult onDisk = ChainRunCase{options, names, {}}.Plan();
    EXPECT_TRUE(onDisk.ErrorLines.empty()) << onDisk.ErrorLines.front();
    // Where case counts, both new names are free, so no file is parked and nothing waits.
    EXPECT_TRUE(onDisk.Chains->Parked.empty());
    EXPECT_TRUE(onDisk.NoteLines.empty());
}

TEST(ChainTestRun, NewNamesEqualButForCaseBeyondAToZAreSharedWhereTheFolderIgnoresCase) {
    // The first character goes: 1Ä.txt → Ä.txt and 2ä.txt → ä.txt, one name on a card.
    TRenameOptions options;
    // Deleting one character from the left removes the leading digit.
    options.DeleteCount = U"1";
    options.SkipFromLeft = true;
    options.ChainsEnabled = true;
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<std::string> errorLinesOnCard;
    };
    const std::vector<Case> cases = {
        {"two files",
         {"1Ä.txt", "2ä.txt"},
         {"ä.txt >>  3  <-->  1", "  Mehrfach nach umbenennen "}},
        // Pairs equal but for a-z are the scan's own: listed first, and not told twice.
        {"three files, two of them equal but for a-z",
         {"1Ä.txt", "2ä.TXT", "3ä.txt"},
         {"ä.txt >>  5  <-->  3", "  Mehrfach nach umbenennen ", "ä.TXT >>  3  <-->  5",
          "  Mehrfach nach umbenennen ", "ä.TXT >>  3  <-->  1", "  Mehrfach nach umbenennen ",
          "ä.txt >>  5  <-->  1", "  Mehrfach nach umbenennen "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaseInsensitiveFolder card;
        for (const std::string& name : c.names) {
            card.Add(name);
        }
        const TestRunResult onCard = ChainRunCase{options, c.names, {}}.Plan(&card);
        EXPECT_EQ(onCard.ErrorLines, c.errorLinesOnCard);
        // On the card every file shares its new name with another, so all files are excluded and
        // nothing is ordered.
        EXPECT_EQ(onCard.Excluded, std::vector<bool>(c.names.size(), true));
        ASSERT_TRUE(onCard.Chains.has_value());
        EXPECT_TRUE(onCard.Chains->Order.empty());
    }
    // Where case counts, Ä.txt and ä.txt are two names.
    const TestRunResult onDisk = ChainRunCase{options, cases[0].names, {}}.Plan();
    EXPECT_TRUE(onDisk.ErrorLines.empty()) << onDisk.ErrorLines.front();
    EXPECT_EQ(onDisk.Excluded, std::vector<bool>(2, false));
}

} // namespace
