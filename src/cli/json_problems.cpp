// Each kind of problem as a JSON object.
#include "cli/json_problems.h"

#include <string_view>

#include "cli/json_line.h"

namespace {

constexpr std::string_view kKind = "kind";
constexpr std::string_view kNoTemporary = "no_temporary_name";

// Merges the lambdas below into one visitor for std::visit; the deduction guide on the next line
// lets Overloaded{...} take its base types from the lambdas.
template <class... Ways> struct Overloaded : Ways... { using Ways::operator()...; };
template <class... Ways> Overloaded(Ways...) -> Overloaded<Ways...>;

// Builds a two-element JSON array, e.g. Pair(4, 7) gives "[4,7]".
std::string Pair(long long a, long long b) {
    return "[" + std::to_string(a) + "," + std::to_string(b) + "]";
}

} // namespace

// Each alternative writes "kind" first and then its own figures, so every object opens with its
// kind.
std::string JsonProblem(const TestProblem& problem) {
    JsonObject object;
    std::visit(Overloaded{
                   [&](const problem::TooFewFillCharacters& fill) {
                       object.Text(kKind, "too_few_fill_characters")
                           .Number("fill_characters", fill.FillCharacters)
                           .Number("needed", fill.Needed);
                   },
                   [&](const problem::NameTooShort& tooShort) {
                       object.Text(kKind, "name_too_short")
                           .Number("length", tooShort.NameLength)
                           .Number("needed", tooShort.Needed);
                   },
                   [&](const problem::SearchWordTooLong& search) {
                       object.Text(kKind, "search_word_too_long")
                           .Number("search_word_length", search.SearchWordLength)
                           .Number("length", search.NameLength);
                   },
                   [&](const problem::NameExists&) { object.Text(kKind, "name_exists"); },
                   [&](const problem::NoTemporaryName&) { object.Text(kKind, kNoTemporary); },
                   [&](const problem::NameTooLong& tooLong) {
                       // The key names the unit of Length: with Unit Bytes, Length 260 and Limit
                       // 255 this gives {"kind":"name_too_long","bytes":260,"limit":255}; any
                       // other unit writes "utf16_units".
                       object.Text(kKind, "name_too_long")
                           .Number(tooLong.Unit == NameUnit::Bytes ? "bytes" : "utf16_units",
                                   static_cast<long long>(tooLong.Length))
                           .Number("limit", tooLong.Limit);
                   },
                   [&](const problem::LineBreak& lineBreak) {
                       object.Text(kKind, "line_break")
                           .Bool("in_old", lineBreak.InOldName)
                           .Bool("in_new", lineBreak.InNewName);
                   },
                   [&](const problem::Nul&) { object.Text(kKind, "nul"); },
                   [&](const problem::ProtocolLineName& like) {
                       object.Text(kKind, "protocol_line")
                           .Bool("in_old", like.InOldName)
                           .Bool("in_new", like.InNewName);
                   },
                   [&](const problem::DuplicateName& pair) {
                       // Rows are written as they are and files as row / 2 with integer division:
                       // rows 4 and 7 give "rows":[4,7] and "files":[2,3].
                       object.Text(kKind, "duplicate")
                           .Raw("rows", Pair(pair.Row, pair.OtherRow))
                           .Raw("files", Pair(pair.Row / 2, pair.OtherRow / 2));
                   },
                   [&](const problem::MoreDuplicateNames& more) {
                       object.Text(kKind, "more_duplicates")
                           .Number("pairs", static_cast<long long>(more.Pairs));
                   },
               },
               problem.What);
    // Done appends the closing brace; with no alternative writing members this would be "{}".
    return object.Done();
}

std::string JsonProblems(const std::vector<TestProblem>& problems,
                         const std::vector<std::size_t>& which) {
    std::string out = "[";
    for (const std::size_t k : which) {
        // out starts as "[", so the comma goes before each element but the first.
        out += out.size() > 1 ? "," : "";
        // Each index in which must be below problems.size(); operator[] does not check it.
        // Duplicates in which are written twice.
        out += JsonProblem(problems[k]);
    }
    return out + "]";
}
