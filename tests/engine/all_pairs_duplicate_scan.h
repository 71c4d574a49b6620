// The plain duplicate scan that compares every new name with every other one, row by row.
// Kept as the reference for the grouped scan (tests and benchmark only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/duplicate_scan.h"

// The reference's own folding: only a-z become A-Z; every other byte stays.
inline std::string AllPairsFold(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return name;
}

// Lists at most `lineLimit` lines, then sums up the rest of the equal pairs as the
// program's scan does.
inline std::vector<std::string> AllPairsDuplicateScan(const std::vector<std::string>& rows,
                                                      std::size_t lineLimit = kDuplicateLineLimit) {
    std::vector<std::string> lines;
    std::uint64_t notListed = 0;
    const int n = static_cast<int>(rows.size());
    for (int p = 0; p < n; ++p) {
        if (n < 3 || p % 2 == 0) {
            continue;
        }
        const std::string left = AllPairsFold(rows[static_cast<std::size_t>(p)]);
        for (int q = 3; q <= n - 1; q += 2) {
            if (q != p && AllPairsFold(rows[static_cast<std::size_t>(q)]) == left) {
                if (lines.size() < lineLimit) {
                    AddDuplicateLines(lines, rows[static_cast<std::size_t>(q)], q, p);
                } else {
                    ++notListed;
                }
            }
        }
    }
    if (notListed > 0) {
        lines.push_back(DuplicateClosingLine(notListed));
    }
    return lines;
}
