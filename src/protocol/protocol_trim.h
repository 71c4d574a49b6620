// After a run stopped part-way (Ctrl+C), the protocol forgets the pairs that no longer say
// where a file came from, so that the next rename back tries exactly the files whose names
// changed. When the protocol cannot be rewritten it keeps every line; a rename back then
// reports the pairs it cannot give back and goes on.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FileSystem;

// Drops the pairs whose second line has one of the given indices from the protocol of
// `folder`, read before as `readLines`; a block left without pairs goes with its heading.
// What was appended since stays. Returns why, when the protocol was left as it is.
std::optional<std::string> ForgetProtocolPairs(const std::string& folder,
                                               const std::vector<std::string>& readLines,
                                               const std::set<int>& pairLines, FileSystem& fs);

// A rename run wrote `runRows` (old, new, old, new, ...) into the protocol's newest block,
// joined `joined` to it on the way, and stopped before its last `unreached` files: their
// pairs leave the block. Only while those rows still end the protocol. Returns why, when
// the protocol was left as it is.
std::optional<std::string> ForgetUnreachedRenames(const std::string& folder,
                                                  const std::vector<std::string>& runRows,
                                                  const std::vector<std::string>& joined,
                                                  std::size_t unreached, FileSystem& fs);
