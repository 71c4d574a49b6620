// Duplicate new names, found by grouping instead of comparing every pair.
#include "engine/duplicate_scan.h"

#include <unordered_map>

namespace {

// How many pairs a group of equal new names reports: every row p against every other row
// q of the group, except that row 1 is never a q.
std::uint64_t EqualPairsOf(const std::vector<int>& members) {
    const std::uint64_t k = members.size();
    return members.front() == 1 ? (k - 1) * (k - 1) : k * (k - 1);
}

} // namespace

std::string FoldAsciiUpperBytes(const std::string& bytes) {
    // In UTF-8 and in the raw bytes of other names, a byte below 0x80 is always the
    // character itself, so folding bytes folds exactly the letters a-z.
    std::string folded = bytes;
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

void AddDuplicateLines(std::vector<std::string>& lines, const std::string& rowQ, int q, int p) {
    std::string line = rowQ;
    line += kDuplicateRowSeparator;
    line += std::to_string(q);
    line += kDuplicatePairSeparator;
    line += std::to_string(p);
    lines.push_back(std::move(line));
    lines.emplace_back(kDuplicateMessage);
}

std::string DuplicateClosingLine(std::uint64_t morePairs) {
    std::string line(kDuplicateMorePrefix);
    line += std::to_string(morePairs);
    line += kDuplicateMoreSuffix;
    return line;
}

std::vector<std::string> ScanDuplicates(const std::vector<std::string>& rows,
                                        const std::function<void(int)>& position) {
    const int n = static_cast<int>(rows.size());
    std::vector<std::string> lines;
    std::uint64_t equalPairs = 0;

    // Odd rows grouped by folded name; each group lists its rows in ascending order.
    std::unordered_map<std::string, std::vector<int>> groups;
    std::vector<const std::vector<int>*> groupOfRow(rows.size(), nullptr);
    if (n >= 3) {
        groups.reserve(rows.size() / 2);
        for (int row = 1; row < n; row += 2) {
            groups[FoldAsciiUpperBytes(rows[static_cast<std::size_t>(row)])].push_back(row);
        }
        for (const auto& [name, members] : groups) {
            for (int row : members) {
                groupOfRow[static_cast<std::size_t>(row)] = &members;
            }
            equalPairs += EqualPairsOf(members);
        }
    }

    for (int p = 0; p < n; ++p) {
        if (position) {
            position(p);
        }
        if (n < 3 || p % 2 == 0 || lines.size() >= kDuplicateLineLimit) {
            continue;
        }
        const std::vector<int>& members = *groupOfRow[static_cast<std::size_t>(p)];
        if (members.size() < 2) {
            continue;
        }
        // Row 1 is only ever compared as p, never as q.
        for (int q : members) {
            if (lines.size() >= kDuplicateLineLimit) {
                break;
            }
            if (q >= 3 && q != p) {
                AddDuplicateLines(lines, rows[static_cast<std::size_t>(q)], q, p);
            }
        }
    }
    const std::uint64_t listedPairs = lines.size() / 2;
    if (equalPairs > listedPairs) {
        lines.push_back(DuplicateClosingLine(equalPairs - listedPairs));
    }
    return lines;
}
