// Chains in the test run: who waits for whom, what cannot go, the order and the notes.
#include "engine/chain_check.h"

#include <algorithm>
#include <unordered_set>

#include "engine/chain_plan.h"
#include "engine/duplicate_scan.h"
#include "engine/test_run.h"
#include "platform/file_system.h"
#include "platform/name_codec.h"
#include "platform/paths.h"

namespace {

// Problems that keep a file from taking its new name in a run that must not fail midway.
bool KeepsItsName(const ProblemDetail& what) {
    return std::holds_alternative<problem::NameExists>(what) ||
           std::holds_alternative<problem::NameTooLong>(what) ||
           std::holds_alternative<problem::LineBreak>(what) ||
           std::holds_alternative<problem::Nul>(what) ||
           std::holds_alternative<problem::ProtocolLineName>(what) ||
           std::holds_alternative<problem::DuplicateName>(what) ||
           std::holds_alternative<problem::MoreDuplicateNames>(what) ||
           std::holds_alternative<problem::NoTemporaryName>(what);
}

// The name spelt otherwise in letter case, or empty when it has no letter that has case.
std::string OtherSpelling(const std::string& name) {
    std::string other = EncodeName(UpperSimple(DecodeName(name)));
    if (other == name) {
        for (char& c : other) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
    }
    return other == name ? std::string() : other;
}

} // namespace

ChainCheck::ChainCheck(FileSystem& fs, const FolderHandle& folder, FolderListing& listing,
                       const std::vector<std::string>& selectedFiles)
    : fs_(fs), folder_(folder), listing_(listing), files_(selectedFiles),
      holders_(selectedFiles.size()) {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const std::string_view oldName = BareNameView(files_[i]);
        if (IsFolderPlusName(files_[i], folder_.Path(), oldName)) {
            byName_.emplace(oldName, i);
        }
    }
}

std::optional<std::size_t> ChainCheck::HolderOf(const std::string& newName) {
    if (listing_.Lists(newName)) {
        const auto it = byName_.find(newName);
        return it == byName_.end() ? std::nullopt : std::optional(it->second);
    }
    if (!foldedRead_) {
        foldedRead_ = true;
        for (const auto& [name, i] : byName_) {
            byFoldedName_.emplace(FoldedName(name), i);
        }
    }
    const auto it = byFoldedName_.find(FoldedName(newName));
    return it == byFoldedName_.end() ? std::nullopt : std::optional(it->second);
}

void ChainCheck::Waits(std::size_t file, std::size_t holder) {
    holders_[file] = holder;
}

// The scan before folds only a-z. Where the folder ignores case, "Ä.jpg" and "ä.jpg" are one
// name too, and a run whose second file meets the first midway would have to be taken back
// whole; so such pairs are reported here, in the scan's order and with its lines.
void ChainCheck::AddFoldedDuplicates(
    const TestRunResult& result,
    const std::function<void(std::size_t, const ProblemDetail&)>& addProblem) {
    const std::size_t n = files_.size();
    // New names of ASCII only fold as the scan folds them: nothing to add.
    bool beyondAscii = false;
    for (std::size_t i = 0; i < n && !beyondAscii; ++i) {
        const std::string& newName = result.Rows[2 * i + 1];
        beyondAscii =
            std::any_of(newName.begin(), newName.end(), [](char c) { return (c & 0x80) != 0; });
    }
    if (!beyondAscii) {
        return;
    }
    std::unordered_map<std::string, std::vector<std::size_t>> groups;
    std::vector<std::size_t> shared; // files whose folded new name another file has too
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& newName = result.Rows[2 * i + 1];
        if (newName.empty()) {
            continue;
        }
        std::vector<std::size_t>& group = groups[FoldedName(newName)];
        group.push_back(i);
        if (group.size() == 2) {
            shared.push_back(group.front());
        }
        if (group.size() >= 2) {
            shared.push_back(i);
        }
    }
    if (shared.empty()) {
        return;
    }
    std::sort(shared.begin(), shared.end());
    const auto newAscii = [&](std::size_t i) {
        return FoldAsciiUpperBytes(result.Rows[2 * i + 1]);
    };
    bool asked = false;
    for (const std::size_t p : shared) {
        for (const std::size_t q : groups[FoldedName(result.Rows[2 * p + 1])]) {
            // Row 1 is never the other row, as in the scan; pairs equal but for a-z it has.
            if (q == p || q == 0 || newAscii(q) == newAscii(p)) {
                continue;
            }
            if (!asked) {
                asked = true;
                if (!FolderIgnoresCase()) {
                    return;
                }
            }
            addProblem(q, problem::DuplicateName{static_cast<int>(2 * q + 1),
                                                 static_cast<int>(2 * p + 1)});
        }
    }
}

// Whether the folder finds an entry under another spelling of its name: asked once, of the
// first loaded file there whose name has a letter with case and whose other spelling the
// folder does not list. When no file can tell, the folder is taken to ignore case, which
// at worst leaves a pair of files where they are.
bool ChainCheck::FolderIgnoresCase() {
    if (!ignoresCase_) {
        for (const std::string& file : files_) {
            const std::string name = BareName(file);
            if (!IsFolderPlusName(file, folder_.Path(), name)) {
                continue;
            }
            const std::string other = OtherSpelling(name);
            if (!other.empty() && !listing_.Lists(other)) {
                ignoresCase_ = EntryExists(fs_, folder_, other);
                break;
            }
        }
    }
    return ignoresCase_.value_or(true);
}

void ChainCheck::Finish(TestRunResult& result, long pid, long nameMax,
                        const std::function<void(std::size_t, const ProblemDetail&)>& addProblem) {
    const std::size_t n = files_.size();
    AddFoldedDuplicates(result, addProblem);
    const auto oldName = [&](std::size_t i) -> const std::string& { return result.Rows[2 * i]; };
    const auto newName = [&](std::size_t i) -> const std::string& {
        return result.Rows[2 * i + 1];
    };

    std::vector<bool> stuck(n, false);
    for (const TestProblem& problem : result.Problems) {
        if (KeepsItsName(problem.What)) {
            for (const std::size_t file : FilesConcerned(problem)) {
                if (file < n) {
                    stuck[file] = true;
                }
            }
        }
    }
    // A file loaded from another folder moves into this one even under its own name.
    const auto moving = [&](std::size_t i) {
        const std::string_view bare = BareNameView(files_[i]);
        return newName(i) != bare || !IsFolderPlusName(files_[i], folder_.Path(), bare);
    };
    std::vector<ChainFile> chain(n);
    for (std::size_t i = 0; i < n; ++i) {
        stuck[i] = stuck[i] || result.Excluded[i] || newName(i).empty();
        chain[i].Moves = !stuck[i] && moving(i);
        if (holders_[i] != i) {
            chain[i].Holder = holders_[i];
        }
    }

    // Each cycle needs a temporary name; one that finds none keeps the cycle where it is.
    ChainOrder order = OrderChains(chain);
    std::vector<std::string> temporary(n);
    std::unordered_set<std::string> taken;
    bool takenRead = false;
    unsigned long next = 1;
    for (std::size_t c = 0; c < order.Cycles.size(); ++c) {
        const std::size_t parked = order.Cycles[c].front();
        if (!takenRead) {
            takenRead = true;
            std::vector<std::string> listed;
            fs_.ListNames(folder_, {}, listed);
            for (const std::string& name : listed) {
                taken.insert(FoldedName(name));
            }
            for (std::size_t i = 0; i < n; ++i) {
                taken.insert(FoldedName(BareNameView(files_[i])));
                taken.insert(FoldedName(newName(i)));
            }
        }
        temporary[parked] = ChooseTemporaryName(pid, next, oldName(parked), nameMax, taken);
        if (temporary[parked].empty()) {
            addProblem(parked, problem::NoTemporaryName{});
            chain[parked].Moves = false;
            stuck[parked] = true;
            order = OrderChains(chain);
            c = static_cast<std::size_t>(-1); // start over with the cycles left
            std::fill(temporary.begin(), temporary.end(), std::string());
        }
    }

    ChainRun run;
    run.TemporaryNames = std::move(temporary);
    for (std::size_t i = 0; i < n; ++i) {
        if (holders_[i] && !order.Waits[i]) {
            // Its name is held and will not be given up: as without chains.
            addProblem(i, problem::NameExists{});
        }
        if (moving(i) && !(chain[i].Moves && !order.Blocked[i])) {
            result.Excluded[i] = true;
        }
    }
    for (const std::vector<std::size_t>& cycle : order.Cycles) {
        run.Parked.push_back(cycle.front());
    }
    run.Order = order.Order;
    for (std::size_t i = 0; i < n; ++i) {
        if (!result.Excluded[i] && !chain[i].Moves) {
            run.Order.push_back(i); // keeps its name: nothing waits for it
        }
    }

    std::vector<std::size_t> cycleOf(n, 0);
    for (const std::vector<std::size_t>& cycle : order.Cycles) {
        cycleOf[cycle.front()] = cycle.size();
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (order.Waits[i]) {
            result.Notes.push_back({i, 0});
            result.NoteLines.push_back(newName(i));
            result.NoteLines.push_back(NoteMessage(result.Notes.back()));
        }
        if (cycleOf[i] > 0) {
            result.Notes.push_back({i, cycleOf[i]});
            result.NoteLines.push_back(oldName(i));
            result.NoteLines.push_back(NoteMessage(result.Notes.back()));
        }
    }
    result.Chains = std::move(run);
}
