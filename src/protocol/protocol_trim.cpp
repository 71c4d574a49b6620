// Trimming the protocol after a stop: which pairs go, and the rewrite in one step.
#include "protocol/protocol_trim.h"

#include <algorithm>

#include "engine/protocol_name.h"
#include "platform/failure.h"
#include "protocol/protocol_file.h"
#include "protocol/rename_back_newest.h"

std::optional<std::string> ForgetProtocolPairs(const std::string& folder,
                                               const std::vector<std::string>& readLines,
                                               const std::set<int>& pairLines, FileSystem& fs) {
    try {
        ReplaceProtocolLines(folder, readLines, ProtocolLinesWithout(readLines, pairLines), fs);
    } catch (const Failure& failure) {
        return failure.what();
    }
    return std::nullopt;
}

std::optional<std::string> ForgetUnreachedRenames(const std::string& folder,
                                                  const std::vector<std::string>& runRows,
                                                  const std::vector<std::string>& joined,
                                                  std::size_t unreached, FileSystem& fs) {
    std::vector<std::string> lines;
    try {
        lines = ReadProtocolLines(folder + ProtocolFileName);
    } catch (const Failure& failure) {
        return failure.what();
    }
    // Only when the run's rows, and what joined them, are still the protocol's end.
    const std::size_t tail = runRows.size() + joined.size();
    if (lines.size() < tail ||
        !std::equal(runRows.begin(), runRows.end(),
                    lines.end() - static_cast<std::ptrdiff_t>(tail)) ||
        !std::equal(joined.begin(), joined.end(),
                    lines.end() - static_cast<std::ptrdiff_t>(joined.size()))) {
        return std::string(kProtocolChangedMeanwhile);
    }
    // The unreached files are the last of the run's own rows; joined rows are of files the
    // run reached.
    const std::size_t runEnd = lines.size() - joined.size();
    std::set<int> pairs;
    for (std::size_t k = 0; k < unreached && 2 * k + 1 < runRows.size(); ++k) {
        pairs.insert(static_cast<int>(runEnd - 1 - 2 * k));
    }
    return ForgetProtocolPairs(folder, lines, pairs, fs);
}
