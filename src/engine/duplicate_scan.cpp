// Duplicate new names, found by grouping instead of comparing every pair. The names are
// hashed and compared with a-z folded as they are read, eight bytes at a time, so no folded
// copy is made; the groups live in flat arrays sized from the number of files.
#include "engine/duplicate_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Eight bytes with only a-z turned into A-Z. A byte of 0x80 or above is never a letter
// here: in UTF-8 and in the raw bytes of other names it is part of another character.
std::uint64_t FoldWord(std::uint64_t word) {
    const std::uint64_t low = word & ~kHighBits; // each byte below 0x80: adding cannot carry
    const std::uint64_t atLeastA = low + (0x80 - 'a') * kEveryByte;
    const std::uint64_t aboveZ = low + (0x80 - 'z' - 1) * kEveryByte;
    const std::uint64_t lowerCase = atLeastA & ~aboveZ & ~word & kHighBits;
    return word - (lowerCase >> 2); // 0x80 >> 2 is the distance from 'a' to 'A'
}

// The folded word at `offset`, the bytes beyond the end taken as zero (no letter).
std::uint64_t FoldedWordAt(const std::string& text, std::size_t offset) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + offset, std::min<std::size_t>(8, text.size() - offset));
    return FoldWord(word);
}

std::uint64_t FoldedHash(const std::string& text) {
    std::uint64_t hash = text.size() * 0x9E3779B97F4A7C15ULL;
    for (std::size_t offset = 0; offset < text.size(); offset += 8) {
        hash = std::rotl((hash ^ FoldedWordAt(text, offset)) * 0xBF58476D1CE4E5B9ULL, 31);
    }
    hash ^= hash >> 32;
    hash *= 0x94D049BB133111EBULL;
    return hash ^ (hash >> 29);
}

bool FoldedEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t offset = 0; offset < a.size(); offset += 8) {
        if (FoldedWordAt(a, offset) != FoldedWordAt(b, offset)) {
            return false;
        }
    }
    return true;
}

constexpr int kNone = -1;

// The new names (odd rows) grouped by their folded text. File i is row 2i+1; a group is
// a chain of files in ascending order, known by its first file.
class NameGroups {
  public:
    explicit NameGroups(const std::vector<std::string>& rows)
        : rows_(rows), files_(static_cast<int>(rows.size() / 2)),
          first_(static_cast<std::size_t>(files_)), next_(static_cast<std::size_t>(files_), kNone),
          last_(static_cast<std::size_t>(files_)), size_(static_cast<std::size_t>(files_), 0) {
        std::size_t slots = 16;
        while (slots < 2 * static_cast<std::size_t>(files_)) {
            slots *= 2;
        }
        slots_.assign(slots, Slot{0, kNone});
        mask_ = slots - 1;
        // Hashes are taken a batch ahead, and their slots fetched into the cache, so that
        // the lookups of a large table wait for memory side by side instead of in turn.
        std::uint64_t hashes[kBatch];
        for (int start = 0; start < files_; start += kBatch) {
            const int end = std::min(files_, start + kBatch);
            for (int file = start; file < end; ++file) {
                const std::uint64_t hash = FoldedHash(NewName(file));
                hashes[file - start] = hash;
                __builtin_prefetch(&slots_[hash & mask_]);
            }
            for (int file = start; file < end; ++file) {
                Add(file, hashes[file - start]);
            }
        }
    }

    int FirstOf(int file) const { return first_[static_cast<std::size_t>(file)]; }
    int Next(int file) const { return next_[static_cast<std::size_t>(file)]; }
    int SizeOf(int firstFile) const { return size_[static_cast<std::size_t>(firstFile)]; }

    // How many pairs the groups report in all: every row p against every other row q of
    // its group, except that row 1 (file 0) is never a q.
    std::uint64_t EqualPairs() const {
        std::uint64_t pairs = 0;
        for (int file = 0; file < files_; ++file) {
            if (FirstOf(file) == file) {
                const std::uint64_t k = static_cast<std::uint64_t>(SizeOf(file));
                pairs += file == 0 ? (k - 1) * (k - 1) : k * (k - 1);
            }
        }
        return pairs;
    }

  private:
    static constexpr int kBatch = 32;
    struct Slot {
        std::uint32_t hash; // the upper half of the name's hash
        int firstFile;
    };

    const std::string& NewName(int file) const {
        return rows_[2 * static_cast<std::size_t>(file) + 1];
    }

    void Add(int file, std::uint64_t hash) {
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
            Slot& entry = slots_[slot];
            if (entry.firstFile == kNone) {
                entry = Slot{tag, file};
                first_[static_cast<std::size_t>(file)] = file;
                last_[static_cast<std::size_t>(file)] = file;
                size_[static_cast<std::size_t>(file)] = 1;
                return;
            }
            if (entry.hash == tag && FoldedEqual(NewName(entry.firstFile), NewName(file))) {
                const auto head = static_cast<std::size_t>(entry.firstFile);
                first_[static_cast<std::size_t>(file)] = entry.firstFile;
                next_[static_cast<std::size_t>(last_[head])] = file;
                last_[head] = file;
                ++size_[head];
                return;
            }
        }
    }

    const std::vector<std::string>& rows_;
    int files_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::vector<int> first_; // per file: the first file of its group
    std::vector<int> next_;  // per file: the next file of its group, or kNone
    std::vector<int> last_;  // per first file: the last file of its group
    std::vector<int> size_;  // per first file: the number of files in its group
};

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

DuplicateFindings FindDuplicates(const std::vector<std::string>& rows,
                                 const std::function<void(int)>& position) {
    constexpr std::size_t kPairLimit = kDuplicateLineLimit / 2;
    const int n = static_cast<int>(rows.size());
    DuplicateFindings found;
    if (n < 3) {
        for (int p = 0; p < n; ++p) {
            if (position) {
                position(p);
            }
        }
        return found;
    }

    const NameGroups groups(rows);
    std::vector<DuplicatePair>& listed = found.Listed;
    for (int p = 0; p < n; ++p) {
        if (position) {
            position(p);
        }
        if (p % 2 == 0 || listed.size() >= kPairLimit) {
            continue;
        }
        const int first = groups.FirstOf(p / 2);
        if (groups.SizeOf(first) < 2) {
            continue;
        }
        // Row 1 is only ever compared as p, never as q.
        for (int file = first; file != kNone && listed.size() < kPairLimit;
             file = groups.Next(file)) {
            const int q = 2 * file + 1;
            if (q >= 3 && q != p) {
                listed.push_back({q, p});
            }
        }
    }
    const std::uint64_t equalPairs = groups.EqualPairs();
    if (equalPairs > listed.size()) {
        found.MorePairs = equalPairs - listed.size();
        // Every file of a shared name is in some pair; those the list stopped before.
        const std::size_t files = rows.size() / 2;
        std::vector<bool> named(files, false);
        for (const DuplicatePair& pair : listed) {
            named[static_cast<std::size_t>(pair.Row / 2)] = true;
            named[static_cast<std::size_t>(pair.OtherRow / 2)] = true;
        }
        for (std::size_t file = 0; file < files; ++file) {
            const int index = static_cast<int>(file);
            if (!named[file] && groups.SizeOf(groups.FirstOf(index)) >= 2) {
                found.UnlistedFiles.push_back(file);
            }
        }
    }
    return found;
}

std::vector<std::string> ScanDuplicates(const std::vector<std::string>& rows,
                                        const std::function<void(int)>& position) {
    const DuplicateFindings found = FindDuplicates(rows, position);
    std::vector<std::string> lines;
    lines.reserve(2 * found.Listed.size() + 1);
    for (const DuplicatePair& pair : found.Listed) {
        AddDuplicateLines(lines, rows[static_cast<std::size_t>(pair.Row)], pair.Row, pair.OtherRow);
    }
    if (found.MorePairs > 0) {
        lines.push_back(DuplicateClosingLine(found.MorePairs));
    }
    return lines;
}
