// The error window's lines of each problem the test run finds.
#include "engine/test_problems.h"

#include "engine/duplicate_scan.h"
#include "engine/numbering.h"
#include "engine/test_run.h"

namespace {

// Merges several lambdas into one visitor for std::visit; the deduction guide lets it be built
// directly from the lambdas.
template <class... Ways> struct Overloaded : Ways... { using Ways::operator()...; };
template <class... Ways> Overloaded(Ways...) -> Overloaded<Ways...>;

} // namespace

// Lists the problem's own file first, if it has one, then the other file of a duplicate pair or
// every file of a MoreDuplicateNames problem.
std::vector<std::size_t> FilesConcerned(const TestProblem& problem) {
    std::vector<std::size_t> files;
    if (problem.File) {
        files.push_back(*problem.File);
    }
    if (const auto* pair = std::get_if<problem::DuplicateName>(&problem.What)) {
        files.push_back(pair->OtherFile());
    }
    if (const auto* more = std::get_if<problem::MoreDuplicateNames>(&problem.What)) {
        files.insert(files.end(), more->Files.begin(), more->Files.end());
    }
    return files;
}

std::string ProblemMessage(const TestProblem& problem) {
    // Every alternative is named, so a new alternative without a message fails to compile; most
    // messages are fixed texts, while NameTooLong formats its limit and unit, and
    // MoreDuplicateNames builds its closing line from the pair count.
    return std::visit(
        Overloaded{
            [](const problem::TooFewFillCharacters&) {
                return std::string(kTooFewFillCharactersRunLine);
            },
            [](const problem::NameTooShort&) { return std::string(kNameTooShortMessage); },
            [](const problem::SearchWordTooLong&) {
                return std::string(kSearchWordTooLongMessage);
            },
            [](const problem::NameExists&) { return std::string(kNameExistsMessage); },
            [](const problem::NameTooLong& tooLong) {
                return NameTooLongMessage(tooLong.Limit, tooLong.Unit);
            },
            [](const problem::LineBreak&) { return std::string(kLineBreakMessage); },
            [](const problem::Nul&) { return std::string(kNulMessage); },
            [](const problem::ProtocolLineName&) { return std::string(kProtocolLineMessage); },
            [](const problem::DuplicateName&) { return std::string(kDuplicateMessage); },
            [](const problem::MoreDuplicateNames& more) {
                return DuplicateClosingLine(more.Pairs);
            },
            [](const problem::NoTemporaryName&) { return std::string(kNoTemporaryNameMessage); },
        },
        problem.What);
}

void AppendProblemLines(const TestProblem& problem, std::string_view oldName,
                        const std::vector<std::string>& rows, std::vector<std::string>& lines) {
    // Most problems add two lines, the old name and then the message, through the generic handler
    // at the end; the four alternatives before it lay out their lines differently.
    std::visit(Overloaded{
                   [&](const problem::TooFewFillCharacters&) {
                       // This problem belongs to the run as a whole, so it adds only its own line,
                       // with no name.
                       lines.emplace_back(kTooFewFillCharactersRunLine);
                   },
                   [&](const problem::NameExists&) {
                       // The name the folder holds already: the file's new name.
                       lines.push_back(rows[2 * *problem.File + 1]);
                       // This follows the file's new name, row 2i+1, in place of the old name; the
                       // row is read through problem.File, which this alternative is expected to
                       // carry.
                       lines.emplace_back(kNameExistsMessage);
                   },
                   [&](const problem::DuplicateName& pair) {
                       // The pair's Row indexes the rows directly and is passed together with the
                       // other row, so that both places of the clash can be named.
                       AddDuplicateLines(lines, rows[static_cast<std::size_t>(pair.Row)], pair.Row,
                                         pair.OtherRow);
                   },
                   [&](const problem::MoreDuplicateNames& more) {
                       // Only the closing line is added; no file name comes with it.
                       lines.push_back(DuplicateClosingLine(more.Pairs));
                   },
                   [&](const auto&) {
                       // Every remaining alternative lands here: the old name, then the text that
                       // ProblemMessage chooses for it.
                       lines.emplace_back(oldName);
                       lines.push_back(ProblemMessage(problem));
                   },
               },
               problem.What);
}
