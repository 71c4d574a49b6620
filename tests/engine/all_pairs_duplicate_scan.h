// The plain duplicate scan that compares every new name with every other one, row by row.
// Kept as the reference for the grouped scan (tests and benchmark only).
#pragma once

#include <string>
#include <vector>

#include "engine/duplicate_scan.h"

inline std::vector<std::string> AllPairsDuplicateScan(const std::vector<std::string>& rows) {
    std::vector<std::string> lines;
    const int n = static_cast<int>(rows.size());
    for (int p = 0; p < n; ++p) {
        if (n < 3 || p % 2 == 0) {
            continue;
        }
        const std::string left = FoldAsciiUpperBytes(rows[static_cast<std::size_t>(p)]);
        for (int q = 3; q <= n - 1; q += 2) {
            if (q != p && FoldAsciiUpperBytes(rows[static_cast<std::size_t>(q)]) == left) {
                AddDuplicateLines(lines, rows[static_cast<std::size_t>(q)], q, p);
            }
        }
    }
    return lines;
}
