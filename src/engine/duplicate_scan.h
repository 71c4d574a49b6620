// The check for new names that two files would share. Equal names are grouped in a hash
// table, so the work grows with the number of names plus the number of reported lines;
// the report lists the pairs in the order of a row-by-row comparison of every new name
// with every other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kDuplicateRowSeparator = " >>  ";
inline constexpr std::string_view kDuplicatePairSeparator = "  <-->  ";
inline constexpr std::string_view kDuplicateMessage = "  Mehrfach nach umbenennen ";

// The report lists equal pairs up to this many lines (two per pair); the pairs beyond are
// summed up in one closing line, so that the report grows with the number of files, not
// with its square.
inline constexpr std::size_t kDuplicateLineLimit = 10000;
static_assert(kDuplicateLineLimit % 2 == 0, "a listed pair always has both its lines");
// The closing line: prefix, the number of pairs not listed, suffix.
inline constexpr std::string_view kDuplicateMorePrefix = "  ... und ";
inline constexpr std::string_view kDuplicateMoreSuffix =
    " weitere Paare  Mehrfach nach umbenennen ";

// One equal pair as the report lists it: the new name in row `Row` equals the one in row
// `OtherRow` (the line shows Row's name, then Row, then OtherRow).
struct DuplicatePair {
    int Row;
    int OtherRow;
    bool operator==(const DuplicatePair&) const = default;
};

struct DuplicateFindings {
    // The pairs the report lists, in its order; at most kDuplicateLineLimit / 2.
    std::vector<DuplicatePair> Listed;
    // The equal pairs beyond the listed ones, summed up in the closing line.
    std::uint64_t MorePairs = 0;
    // Files (file i is row 2i+1) whose new name another file shares but that no listed pair
    // names, in ascending order; only when pairs are left unlisted.
    std::vector<std::size_t> UnlistedFiles;
};

// Rows as in the name list (old name at 2i, new name at 2i+1). For every odd row p in
// ascending order, every odd row q = 3, 5, ... (q != p) whose new name equals row p once
// a-z are folded to A-Z is the pair {q, p}. Nothing is compared when there are fewer than 3
// rows. Pairs beyond the first kDuplicateLineLimit / 2 are only counted.
// `position` (may be empty) is told every row p from 0 to n-1.
DuplicateFindings FindDuplicates(const std::vector<std::string>& rows,
                                 const std::function<void(int)>& position = {});

// The report of FindDuplicates: for each listed pair two lines, row q + " >>  " + q +
// "  <-->  " + p, then the message; then, when pairs are left unlisted, one closing line
// telling how many.
std::vector<std::string> ScanDuplicates(const std::vector<std::string>& rows,
                                        const std::function<void(int)>& position = {});

// The two lines reported for rows q and p.
void AddDuplicateLines(std::vector<std::string>& lines, const std::string& rowQ, int q, int p);
// The closing line for `morePairs` equal pairs beyond the listed ones.
std::string DuplicateClosingLine(std::uint64_t morePairs);

// Bytes with only a-z turned into A-Z.
std::string FoldAsciiUpperBytes(const std::string& bytes);
