// Telling taken names from one listing of the folder.
#include "engine/taken_names.h"

#include <iterator>

#include "platform/file_system.h"
#include "platform/name_codec.h"

namespace {

// The spelling that names equal but for letter case share (simple case mapping, as the
// respelling of a file compares them).
std::string Folded(std::string_view name) {
    return EncodeName(UpperSimple(DecodeName(name)));
}

// The folder itself and the one above: every folder has them, no listing names them.
bool IsDotEntry(std::string_view name) {
    return name == "." || name == "..";
}

} // namespace

void TakenNames::Read() {
    read_ = true;
    std::vector<std::string> names;
    unreadable_ = fs_.ListNames(folder_, {}, names) != 0;
    names_.insert(std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
}

bool TakenNames::Taken(const std::string& name, std::string_view ownName) {
    if (IsDotEntry(name)) {
        return true;
    }
    if (!read_) {
        Read();
    }
    if (unreadable_) {
        return EntryExists(fs_, folder_, name);
    }
    if (names_.contains(name)) {
        return true;
    }
    if (folded_.empty()) {
        for (const std::string& listed : names_) {
            folded_[Folded(listed)].push_back(listed);
        }
    }
    const auto found = folded_.find(Folded(name));
    if (found == folded_.end() || !IgnoresCase(name)) {
        return false;
    }
    // Another spelling of the file itself does not count; any other entry does.
    for (const std::string& listed : found->second) {
        if (listed != ownName) {
            return true;
        }
    }
    return false;
}

// `name` is not listed, yet the folder lists it spelt otherwise: where letter case is
// ignored the system finds it all the same. One look for the whole run.
bool TakenNames::IgnoresCase(const std::string& name) {
    if (!ignoresCase_) {
        ignoresCase_ = EntryExists(fs_, folder_, name);
    }
    return *ignoresCase_;
}
