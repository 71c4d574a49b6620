// Duplicate new names: which pairs are reported, in which order, and the same report as
// the plain all-pairs comparison on random name lists.
#include "engine/duplicate_scan.h"

#include <gtest/gtest.h>
#include <random>

#include "engine/all_pairs_duplicate_scan.h"

namespace {

const std::string kMessage = "  Mehrfach nach umbenennen ";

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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanDuplicates(c.rows), c.lines) << c.label;
    }
}

TEST(DuplicateScan, TellsEveryRowAsProgress) {
    std::vector<int> positions;
    ScanDuplicates({"a", "b", "c", "d", "e", "f"}, [&](int p) { positions.push_back(p); });
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(DuplicateScan, SameReportAsComparingEveryPair) {
    std::mt19937 random(20251214);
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
