// Renames that wait for each other: a file may take a name that another file of the same run
// gives up, as long as that file goes first. Such waits form chains (a → b while b → c) and
// cycles (a ↔ b, a → b → c → a). A chain is renamed from its far end back; a cycle is broken
// by moving one of its files aside under a temporary name first, which it leaves for its new
// name at the end. No I/O here: the test run says which file waits for which, this says the
// order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// A file of the run as the ordering sees it.
struct ChainFile {
    // The file is to get another name in this run (nothing keeps it from it).
    bool Moves = false;
    // The run file whose name this file's new name is: that file must go first.
    std::optional<std::size_t> Holder;
};

struct ChainOrder {
    // Per file: it moves, but waits (directly or through others) for a file that does not go,
    // or shares its awaited name with another file; it must keep its name.
    std::vector<bool> Blocked;
    // Every file that moves and is not blocked, in the order the run renames it; a file of a
    // cycle that is moved aside first has its place here where it takes its new name.
    std::vector<std::size_t> Order;
    // Each cycle's files, the one moved aside first, then the others in the order they move.
    std::vector<std::vector<std::size_t>> Cycles;
    // Per file: it waits for a file of the run that goes before it.
    std::vector<bool> Waits;
};

// Orders the files. Within the rules above, files keep their load order as far as they can:
// a chain is renamed when its first file in load order comes up, a cycle is broken at its
// first file in load order.
ChainOrder OrderChains(const std::vector<ChainFile>& files);

// The temporary names of cycles: "Morvelan-Ringtausch-" + the process id + "-" + a number,
// then the extension of the file's name when it is short and plain ASCII; only letters,
// digits, '.' and '-', so that every file system (FAT, exFAT, SMB, MTP) takes it, and never
// longer than kTemporaryNameMax bytes.
inline constexpr std::string_view kTemporaryNamePrefix = "Morvelan-Ringtausch-";
inline constexpr std::size_t kTemporaryNameMax = 64;
// An extension (without its dot) is kept up to this many letters and digits.
inline constexpr std::size_t kTemporaryExtensionMax = 8;

// The candidate temporary name number `k` for a file named `oldName`.
std::string TemporaryName(long pid, unsigned long k, std::string_view oldName);

// Names folded for the comparison of temporary names: every character upper-cased (simple
// case mapping), so that a name counts as taken on a folder that ignores letter case too.
std::string FoldedName(std::string_view name);

// Chooses a free temporary name for `oldName`: the first candidate from number `next` on
// whose folded form is not in `taken` and that is no longer than `nameMax` bytes (when it is
// positive). The chosen one is added to `taken` and `next` moves past it. Empty when none
// of a fair number of candidates is free.
std::string ChooseTemporaryName(long pid, unsigned long& next, std::string_view oldName,
                                long nameMax, std::unordered_set<std::string>& taken);
