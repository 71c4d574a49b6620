// Duplicate new names: which pairs are reported, in which order, and the same report as
// the plain all-pairs comparison on random name lists.
#include "engine/duplicate_scan.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>

#include "engine/all_pairs_duplicate_scan.h"

namespace {

// Each reported pair takes two lines, the name line and then this text, so a report's line count
// is twice its pair count.
const std::string kMessage = "  Mehrfach nach umbenennen ";

// Rows alternate old name and new name, so file i's new name sits in row 2i+1, and only those rows
// are compared. A name line shows the new name of the first row it names, then that row and the
// other row. A pair that includes row 1 is listed once, later row against row 1. Any other pair is
// listed twice, once in each order. The three-equal-names case gives 3-1, 5-1, 5-3, 3-5. Only A-Z
// and a-z count as equal letters, and every other byte must match exactly.
TEST(DuplicateScan, ReportsEqualNewNames) {
    struct Case {
        const char* label;
        std::vector<std::string> rows;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a-z folded", {"x", "Foto.JPG", "y", "foto.jpg"}, {"foto.jpg >>  3  <-->  1", kMessage}},
        {"umlauts not folded", {"x", "\xC3\x84rger.txt", "y", "\xC3\xA4rger.txt"}, {}},
        {"three equal names",
         {"a", "N.jpg", "b", "N.jpg", "c", "N.jpg"},
         {"N.jpg >>  3  <-->  1", kMessage, "N.jpg >>  5  <-->  1", kMessage,
          "N.jpg >>  5  <-->  3", kMessage, "N.jpg >>  3  <-->  5", kMessage}},
        {"pair in later rows twice",
         {"a", "x", "b", "n", "c", "N"},
         {"N >>  5  <-->  3", kMessage, "n >>  3  <-->  5", kMessage}},
        {"old names never compared", {"same", "x", "same", "y"}, {}},
        {"empty new names are equal", {"a", "", "b", ""}, {" >>  3  <-->  1", kMessage}},
        {"single file", {"a", "a"}, {}},
        {"raw bytes compared exactly",
         {"a", "caf\xE9", "b", "CAF\xE9", "c", "caf\xC9"},
         {"CAF\xE9 >>  3  <-->  1", kMessage}},
        {"only a-z folded: not the neighbours of a-z, not bytes from 0x80",
         {"a", "`{\xE1\xFA", "b", "@[\xC1\xDA", "c", "`{\xE1\xFA"},
         {"`{\xE1\xFA >>  5  <-->  1", kMessage}},
        {"long names folded over their whole length",
         {"a", "urlaub-2025-sommer-a.jpg", "b", "URLAUB-2025-SOMMER-A.JPG", "c",
          "urlaub-2025-sommer-b.jpg", "d", "urlaub-2025-sommer-a.jpg."},
         {"URLAUB-2025-SOMMER-A.JPG >>  3  <-->  1", kMessage}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanDuplicates(c.rows), c.lines) << c.label;
    }
}

// The callback receives every row index in ascending order, old-name rows included, not one call
// per file.
TEST(DuplicateScan, TellsEveryRowAsProgress) {
    std::vector<int> positions;
    ScanDuplicates({"a", "b", "c", "d", "e", "f"}, [&](int p) { positions.push_back(p); });
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// One selection that gives many files the same new name must not fill the memory: the
// report keeps its first 10,000 lines in the usual order and sums up the rest in one line.
TEST(DuplicateScan, ListsTheFirstLinesInTheUsualOrderThenCountsTheRest) {
    struct Case {
        const char* label;
        std::vector<std::string> newNames; // file i's new name goes to row 2i+1
        // The number of reported pairs left out of the list; each would have cost two lines.
        std::uint64_t notListed;
    };
    // Row 1 holds a name no other file has, so each of the 2,500 equal pairs after it is listed
    // twice: 5,000 pairs, 10,000 lines, exactly the limit. The second list starts its pairs at row
    // 1, so rows 1 and 3 are listed once and the 2,500 later pairs twice: 5,001 pairs, one past
    // the limit.
    std::vector<std::string> pairsAfterAUniqueFirst = {"unique"};
    std::vector<std::string> pairsFromTheFirst;
    for (int k = 0; k < 2500; ++k) {
        const std::string name = "n" + std::to_string(k);
        pairsAfterAUniqueFirst.insert(pairsAfterAUniqueFirst.end(), {name, name});
        pairsFromTheFirst.insert(pairsFromTheFirst.end(), {name, name});
    }
    pairsFromTheFirst.insert(pairsFromTheFirst.end(), {"n2500", "n2500"});
    // With 200 equal names, row 1 pairs once with each of the other 199 files, and those 199 pair
    // with each other in both orders. That gives 199 + 199 * 198 = 39,601 = 199 * 199 pairs, of
    // which 5,000 fill the 10,000 lines.
    const Case cases[] = {
        {"5,000 pairs, 10,000 lines: all listed", pairsAfterAUniqueFirst, 0},
        {"one pair more: rows 1 and 3 once, 2,500 later pairs twice", pairsFromTheFirst, 1},
        {"200 equal names", std::vector<std::string>(200, "IMG.jpg"), 199 * 199 - 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> rows;
        for (const std::string& name : c.newNames) {
            rows.insert(rows.end(), {"old", name});
        }
        // With SIZE_MAX as its second argument the all-pairs scan lists every line, as the size
        // check below confirms, so it serves as the uncapped reference.
        const std::vector<std::string> everyLine = AllPairsDuplicateScan(rows, SIZE_MAX);
        ASSERT_EQ(everyLine.size(), 10000 + 2 * c.notListed);

        const std::vector<std::string> lines = ScanDuplicates(rows);
        ASSERT_EQ(lines.size(), c.notListed == 0 ? 10000u : 10001u);
        // The capped report must match the reference line for line up to the cut, so the limit
        // keeps the first 10,000 lines in the usual order and does not pick other ones.
        EXPECT_TRUE(std::equal(lines.begin(), lines.begin() + 10000, everyLine.begin()));
        if (c.notListed > 0) {
            EXPECT_EQ(lines.back(), "  ... und " + std::to_string(c.notListed) +
                                        " weitere Paare  Mehrfach nach umbenennen ");
        }
    }
}

TEST(DuplicateScan, SameReportAsComparingEveryPair) {
    // A fixed seed makes a failing round repeat with the same names.
    std::mt19937 random(20251214);
    // Single bytes are drawn from these six, so a name may hold either byte of the two-byte umlaut
    // on its own. With at most two bytes per name, equal names are frequent. Row counts from 0 to
    // 40 include odd ones, where the last row is an old name with no new name.
    const std::string letters = "aAbB\xC3\xA4";
    for (int round = 0; round < 300; ++round) {
        const int n = std::uniform_int_distribution<int>(0, 40)(random);
        std::vector<std::string> rows;
        for (int row = 0; row < n; ++row) {
            std::string name;
            const int length = std::uniform_int_distribution<int>(0, 2)(random);
            for (int k = 0; k < length; ++k) {
                name += letters[std::uniform_int_distribution<std::size_t>(0, letters.size() -
                                                                                  1)(random)];
            }
            rows.push_back(name);
        }
        ASSERT_EQ(ScanDuplicates(rows), AllPairsDuplicateScan(rows)) << "round " << round;
    }
}

} // namespace
