// Undoing only the newest run of a protocol: its files get their earlier names back, newest
// pair first, and its block leaves the protocol, which then holds the older runs only. The
// pairs that could not be given back stay recorded under the run's heading, so that a later
// rename back tries them again. When no run is left, the protocol is closed and moved aside
// as after a full rename back.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "protocol/rename_back.h"

// Lines [begin, end) of a protocol: one block, its heading pair first.
struct ProtocolBlock {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The blocks of a protocol in file order. A block starts with a heading pair (both lines of
// an even-numbered pair are heading lines) and runs up to the next one; lines before the
// first heading pair belong to no block.
std::vector<ProtocolBlock> ProtocolBlocks(const std::vector<std::string>& lines);

// The newest block that records at least one pair of names, if there is one.
bool NewestRun(const std::vector<std::string>& lines, ProtocolBlock& run);

// The lines without the pairs whose second line has one of the given indices; a block that
// recorded pairs and keeps none of them goes with its heading pair.
std::vector<std::string> ProtocolLinesWithout(const std::vector<std::string>& lines,
                                              const std::set<int>& pairLines);

// The pairs of a walk (`outcomes`, keyed by the index of the pair's second line in `lines`)
// that failed only because their run never carried them out: a run that swaps or chains
// names, killed part-way, recorded pairs it did not get to, and each of them finds both its
// names held. Kept, they would move files that already have their first names again at the
// next rename back; reported, they would read as failures where nothing is amiss. Such a
// pair is known by a pair before it in its own block:
// - one that put a file under this pair's old name and was given back now: the old name
//   held that file, so this pair never took the file away from it;
// - the one that last gave up this pair's new name before it, when that one was not reached,
//   was itself never carried out, or was given back now, and this pair's old name is held
//   (`oldNameHeld`, asked after the walk): the new name was never free for this pair, or the
//   file of that one never left it.
std::set<int> NeverCarriedOut(const std::vector<std::string>& lines,
                              const std::map<int, PairOutcome>& outcomes,
                              const std::function<bool(int)>& oldNameHeld);

struct NewestRunResult {
    bool nothingToUndo = false; // the protocol records no run
    ProtocolBlock run;          // the undone block's lines in the protocol
    RenameBackResult back;      // failures; protocol outcome when it was closed
    bool runRemoved = false;    // every pair of the run is done, so it leaves the protocol
    bool closed = false;        // no run was left: the protocol was closed and moved aside
    bool rewritten = false;     // the protocol now holds the older runs (and kept pairs)
    bool rewriteFailed = false; // the protocol could not be rewritten; it holds every line
    std::string errorText;      // why, for rewriteFailed
};

// Does the above for the protocol of workingFolder, whose lines are `lines`. Progress
// positions and pairs are told with indices into `lines`. A stop request ends the walk;
// the pairs not yet tried stay recorded. Throws ProtocolNotAFile before renaming anything.
NewestRunResult RenameBackNewestRun(const std::vector<std::string>& lines,
                                    const std::string& workingFolder, FileSystem& fs, Pacer& pacer,
                                    Clock& clock, RenameBackProgress& progress);

// Replaces the protocol of `folder`, which must still begin with `readLines`, by `newLines`
// followed by whatever was appended to it since: written to a fresh file beside it, synced,
// and moved over it in one step, so that the protocol is always either the old or the new
// one. Throws IoError, ProtocolNotAFile, or Failure when the protocol changed otherwise.
void ReplaceProtocolLines(const std::string& folder, const std::vector<std::string>& readLines,
                          const std::vector<std::string>& newLines, FileSystem& fs);

// The fresh file a rewrite goes through starts with this, followed by the process id.
inline constexpr char kProtocolRewritePrefix[] = ".Morvelan.KQ-";

// A rewrite takes the protocol lock before it makes its fresh file and moves it over the
// protocol before it lets go, so such a file found by someone holding the lock is what a
// rewrite killed in between left: each is removed, as long as its name is exactly the prefix
// and a number and it begins with a block's heading. Call it holding the lock.
void RemoveRewritesCutShort(const std::string& folder, FileSystem& fs);
inline constexpr char kProtocolChangedMeanwhile[] =
    "Das Protokoll wurde inzwischen verändert und bleibt, wie es ist";
