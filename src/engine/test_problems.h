// The problems a test run finds, as values: the file concerned (or none, for the whole run),
// what is wrong and the figures that tell why. The error window's lines are written from
// them, so the window's report and what the command line makes of it always agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/file_system.h"

namespace problem {

// With numbering, the fill pattern has fewer characters than the file count has digits
// less one. For the whole run.
struct TooFewFillCharacters {
    std::int64_t FillCharacters;
    std::int64_t Needed;
    bool operator==(const TooFewFillCharacters&) const = default;
};

// Without numbering, the old name has fewer characters than skip plus delete count.
struct NameTooShort {
    std::int64_t NameLength;
    std::int64_t Needed;
    bool operator==(const NameTooShort&) const = default;
};

// The search word has more characters than the old name.
struct SearchWordTooLong {
    std::int64_t SearchWordLength;
    std::int64_t NameLength;
    bool operator==(const SearchWordTooLong&) const = default;
};

// An entry of the file's new name is in the folder already.
struct NameExists {
    bool operator==(const NameExists&) const = default;
};

// The new name is longer than the folder's file system takes: its length and the limit, both
// in what that file system counts.
struct NameTooLong {
    std::size_t Length;
    long Limit;
    NameUnit Unit = NameUnit::Bytes;
    bool operator==(const NameTooLong&) const = default;
};

// The old or the new name holds CR or LF; the file is left as it is.
struct LineBreak {
    bool InOldName;
    bool InNewName;
    bool operator==(const LineBreak&) const = default;
};

// The new name holds NUL; the file is left as it is.
struct Nul {
    bool operator==(const Nul&) const = default;
};

// The old or the new name would read as one of the protocol's own lines (a heading, say), so
// that a rename back could not tell it from one; the file is left as it is.
struct ProtocolLineName {
    bool InOldName;
    bool InNewName;
    bool operator==(const ProtocolLineName&) const = default;
};

// With chains allowed: the file that was to move aside to break a cycle finds no free
// temporary name, so the cycle keeps its names.
struct NoTemporaryName {
    bool operator==(const NoTemporaryName&) const = default;
};

// The new names in rows Row and OtherRow of the name list are equal once a-z are folded.
// The problem's file is the one of Row; OtherFile() is the other one.
struct DuplicateName {
    int Row;
    int OtherRow;
    std::size_t OtherFile() const { return static_cast<std::size_t>(OtherRow) / 2; }
    bool operator==(const DuplicateName&) const = default;
};

// More equal pairs than the report lists: how many are left out, and the files of a shared
// new name that no listed pair names. For the whole run.
struct MoreDuplicateNames {
    std::uint64_t Pairs;
    std::vector<std::size_t> Files;
    bool operator==(const MoreDuplicateNames&) const = default;
};

} // namespace problem

// What is wrong, with its figures.
using ProblemDetail =
    std::variant<problem::TooFewFillCharacters, problem::NameTooShort, problem::SearchWordTooLong,
                 problem::NameExists, problem::NameTooLong, problem::LineBreak, problem::Nul,
                 problem::ProtocolLineName, problem::DuplicateName, problem::MoreDuplicateNames,
                 problem::NoTemporaryName>;

struct TestProblem {
    // The file (index into the loaded files); none when the problem concerns the run.
    std::optional<std::size_t> File;
    ProblemDetail What;

    bool operator==(const TestProblem&) const = default;
};

// The files the problem concerns: its own; for equal new names the other file too; for the
// count of equal pairs not listed, the files it names.
std::vector<std::size_t> FilesConcerned(const TestProblem& problem);

// The error window's message for the problem: the line after the name (or the only line).
std::string ProblemMessage(const TestProblem& problem);

// Appends the problem's lines to the error window's: the name, then the message; the pair
// line, then the message, for equal new names; the message alone for the run.
// `oldName` is the problem file's bare old name; `rows` the name list with the new names.
void AppendProblemLines(const TestProblem& problem, std::string_view oldName,
                        const std::vector<std::string>& rows, std::vector<std::string>& lines);
