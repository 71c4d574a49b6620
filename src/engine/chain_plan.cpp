// Ordering renames that wait for each other, and the temporary names that break cycles.
#include "engine/chain_plan.h"

#include <algorithm>

#include "platform/name_codec.h"

namespace {

enum class State { Unknown, OnPath, Good, Blocked };

// Each file waits for at most one other (its holder) and, once shared holders are blocked,
// is awaited by at most one: the waits form separate paths and cycles.
std::vector<State> Resolve(const std::vector<ChainFile>& files) {
    const std::size_t n = files.size();
    std::vector<std::size_t> awaitedBy(n, 0);
    for (const ChainFile& file : files) {
        if (file.Moves && file.Holder && *file.Holder < n) {
            ++awaitedBy[*file.Holder];
        }
    }
    std::vector<State> state(n, State::Unknown);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < n; ++start) {
        if (!files[start].Moves || state[start] != State::Unknown) {
            continue;
        }
        // Follow the waits until a file whose fate is known, one that waits for nobody, or
        // one on this very path (a cycle).
        path.clear();
        std::size_t at = start;
        State end = State::Good;
        while (true) {
            const ChainFile& file = files[at];
            if (state[at] == State::Good || state[at] == State::Blocked) {
                end = state[at];
                break;
            }
            if (state[at] == State::OnPath) {
                // A cycle: its files go round; a path that led into it would share a holder.
                end = State::Good;
                break;
            }
            state[at] = State::OnPath;
            path.push_back(at);
            if (!file.Holder) {
                end = State::Good;
                break;
            }
            const std::size_t holder = *file.Holder;
            if (holder >= n || !files[holder].Moves || awaitedBy[holder] > 1) {
                end = State::Blocked;
                break;
            }
            at = holder;
        }
        for (const std::size_t i : path) {
            state[i] = end;
        }
    }
    return state;
}

bool IsPlainAscii(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// How many numbers are tried before a cycle is given up for want of a temporary name.
constexpr unsigned long kTemporaryNameAttempts = 1000;

} // namespace

ChainOrder OrderChains(const std::vector<ChainFile>& files) {
    const std::size_t n = files.size();
    const std::vector<State> state = Resolve(files);
    ChainOrder order;
    order.Blocked.assign(n, false);
    order.Waits.assign(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        order.Blocked[i] = state[i] == State::Blocked;
        order.Waits[i] = state[i] == State::Good && files[i].Holder.has_value();
    }

    std::vector<bool> placed(n, false);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < n; ++start) {
        if (state[start] != State::Good || placed[start]) {
            continue;
        }
        path.clear();
        std::size_t at = start;
        bool cycle = false;
        while (true) {
            path.push_back(at);
            placed[at] = true;
            if (!files[at].Holder) {
                break;
            }
            const std::size_t holder = *files[at].Holder;
            if (holder == start) {
                cycle = true;
                break;
            }
            if (placed[holder]) {
                break; // that one goes earlier already
            }
            at = holder;
        }
        // Far end first; in a cycle the start is moved aside and comes back last.
        if (cycle) {
            std::vector<std::size_t> members{start};
            members.insert(members.end(), path.rbegin(), path.rend() - 1);
            order.Order.insert(order.Order.end(), members.begin() + 1, members.end());
            order.Order.push_back(start);
            order.Cycles.push_back(std::move(members));
        } else {
            order.Order.insert(order.Order.end(), path.rbegin(), path.rend());
        }
    }
    return order;
}

std::string TemporaryName(long pid, unsigned long k, std::string_view oldName) {
    std::string name(kTemporaryNamePrefix);
    name += std::to_string(pid);
    name += '-';
    name += std::to_string(k);
    const auto dot = oldName.rfind('.');
    if (dot != std::string_view::npos) {
        const std::string_view extension = oldName.substr(dot + 1);
        if (!extension.empty() && extension.size() <= kTemporaryExtensionMax &&
            std::all_of(extension.begin(), extension.end(), IsPlainAscii)) {
            name += '.';
            name += extension;
        }
    }
    return name.size() <= kTemporaryNameMax ? name : name.substr(0, kTemporaryNameMax);
}

std::string FoldedName(std::string_view name) {
    return EncodeName(UpperSimple(DecodeName(name)));
}

std::string ChooseTemporaryName(long pid, unsigned long& next, std::string_view oldName,
                                long nameMax, std::unordered_set<std::string>& taken) {
    for (unsigned long attempt = 0; attempt < kTemporaryNameAttempts; ++attempt, ++next) {
        std::string name = TemporaryName(pid, next, oldName);
        if (nameMax > 0 && name.size() > static_cast<std::size_t>(nameMax)) {
            return {};
        }
        if (taken.insert(FoldedName(name)).second) {
            ++next;
            return name;
        }
    }
    return {};
}
