// The test run's part when chains are allowed: which file's new name is the old name of
// another file of the run, whether that one goes first, the order of the run, the temporary
// names of cycles, and the report's notes and problems that follow from it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/test_problems.h"

class FileSystem;
class FolderHandle;
class FolderListing;
struct TestRunResult;

class ChainCheck {
  public:
    // `selectedFiles` are the loaded files' full paths; those loaded from `folder` itself hold
    // their old names there.
    ChainCheck(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
               const std::vector<std::string>& selectedFiles);

    // The run file that holds the existing entry `newName` of the folder: the one whose old
    // name it is, spelt alike, or, where the folder lists no entry spelt so (it ignores
    // letter case), spelt alike but for letter case.
    std::optional<std::size_t> HolderOf(const std::string& newName);
    // File `file`'s new name is held by run file `holder`: no clash yet, decided by Finish.
    void Waits(std::size_t file, std::size_t holder);

    // After every other check: orders the run, chooses the temporary names, and reports what
    // it found through `addProblem`, the notes into `result`; files that cannot go are marked
    // excluded. `pid` numbers the temporary names, `nameMax` is the folder's longest name (or
    // -1).
    // The problems it reports: two new names equal but for letter case outside a-z, where
    // the folder ignores case (DuplicateName, as the scan before reports those equal but
    // for a-z); the file's name is held by a file that does not go first (NameExists); the
    // cycle it was to break finds no temporary name (NoTemporaryName).
    void Finish(TestRunResult& result, long pid, long nameMax,
                const std::function<void(std::size_t, const ProblemDetail&)>& addProblem);

  private:
    void
    AddFoldedDuplicates(const TestRunResult& result,
                        const std::function<void(std::size_t, const ProblemDetail&)>& addProblem);
    bool FolderIgnoresCase();

    FileSystem& fs_;
    const FolderHandle& folder_;
    FolderListing& listing_;
    const std::vector<std::string>& files_;
    std::unordered_map<std::string, std::size_t> byName_;
    std::unordered_map<std::string, std::size_t> byFoldedName_;
    bool foldedRead_ = false;
    std::optional<bool> ignoresCase_;
    std::vector<std::optional<std::size_t>> holders_;
};
