// The rename back worked out on a picture of the folder: the names the walk would free and
// take are kept aside, everything else is asked of the folder itself.
#include "protocol/rename_back_preview.h"

#include <unordered_map>

#include "platform/file_system.h"
#include "platform/rename_respelling.h"
#include "protocol/rename_back.h"

namespace {

PairVerdict FromRefusal(PairRefusal refusal) {
    return refusal == PairRefusal::Heading ? PairVerdict::HeadingPair : PairVerdict::NotAFileName;
}

// The folder as it would be after the pairs tried so far. In a folder that ignores letter
// case every spelling of a name finds one entry, so the picture keeps its changes by the
// case-folded name there.
class ImaginedFolder {
  public:
    ImaginedFolder(const std::string& folder, FileSystem& fs)
        : folder_(fs, folder), listing_(fs, folder_), fs_(fs) {}

    // Looks, before the first change, whether the folder ignores letter case: one of the
    // names that differ from their pair's other name only in case finds an entry the folder
    // lists under another spelling.
    void LearnLetterCase(const std::vector<std::string>& lines) {
        for (std::size_t j = 1; j < lines.size() && !ignoresCase_; j += 2) {
            const std::string& a = lines[j];
            const std::string& b = lines[j - 1];
            ignoresCase_ = a != b && SameButForLetterCase(a, b) &&
                           RefusedPair(a, b) == PairRefusal::None &&
                           (IsOtherSpelling(a) || IsOtherSpelling(b));
        }
    }

    bool Has(const std::string& name) {
        const auto it = changed_.find(Key(name));
        return it != changed_.end() ? it->second : EntryExists(fs_, folder_, name);
    }
    // The same file under two spellings (a folder that ignores letter case), as long as
    // neither name was touched by an earlier pair; told as the rename tells it, since a file
    // system may give each spelling a number of its own.
    bool SameFile(const std::string& a, const std::string& b) {
        if (ignoresCase_ && SameButForLetterCase(a, b)) {
            return true;
        }
        return !changed_.contains(Key(a)) && !changed_.contains(Key(b)) &&
               (SameEntry(fs_, folder_, a, b) ||
                IsOtherSpellingOfItself(fs_, folder_, listing_, a, b));
    }
    // One of the two names is a reservation that a rename, or a rename back, killed before
    // the file moved onto it left behind; the walk removes it and goes on.
    bool ReservationLeftOver(const std::string& a, const std::string& b) {
        if (changed_.contains(Key(a)) || changed_.contains(Key(b)) ||
            (SameButForLetterCase(a, b) && !(listing_.Lists(a) && listing_.Lists(b)))) {
            return false;
        }
        EntryInfo infoA;
        EntryInfo infoB;
        return fs_.Inspect(folder_, a, false, infoA) == 0 &&
               fs_.Inspect(folder_, b, false, infoB) == 0 &&
               LooksReserved(infoA) != LooksReserved(infoB);
    }
    void Move(const std::string& from, const std::string& to) {
        changed_[Key(from)] = false;
        changed_[Key(to)] = true;
    }

  private:
    bool IsOtherSpelling(const std::string& name) {
        return !listing_.Lists(name) && EntryExists(fs_, folder_, name);
    }
    std::string Key(const std::string& name) const {
        return ignoresCase_ ? CaseFolded(name) : name;
    }

    const FolderHandle folder_;
    FolderListing listing_;
    FileSystem& fs_;
    bool ignoresCase_ = false;
    std::unordered_map<std::string, bool> changed_;
};

} // namespace

std::string_view VerdictText(PairVerdict verdict) {
    switch (verdict) {
    case PairVerdict::Restored:
        return {};
    case PairVerdict::HeadingPair:
        return kVerdictHeadingPair;
    case PairVerdict::NotAFileName:
        return kVerdictNotAFileName;
    case PairVerdict::Missing:
        return kVerdictMissing;
    case PairVerdict::NotReached:
        return kVerdictNotReached;
    case PairVerdict::NameTaken:
        return kVerdictNameTaken;
    case PairVerdict::Failed:
        break;
    }
    return kVerdictFailed;
}

std::vector<PairPreview> PreviewRenameBack(const std::vector<std::string>& lines,
                                           const std::string& workingFolder, FileSystem& fs) {
    std::vector<PairPreview> pairs;
    ImaginedFolder folder(workingFolder, fs);
    folder.LearnLetterCase(lines);
    for (int j = static_cast<int>(lines.size()) - 1; j >= 1; --j) {
        if (j % 2 == 0) {
            continue;
        }
        PairPreview pair{j, lines[static_cast<std::size_t>(j)],
                         lines[static_cast<std::size_t>(j - 1)], PairVerdict::Restored};
        if (const PairRefusal refusal = RefusedPair(pair.current, pair.earlier);
            refusal != PairRefusal::None) {
            pair.verdict = FromRefusal(refusal);
        } else if (!folder.Has(pair.current)) {
            pair.verdict = pair.current != pair.earlier && folder.Has(pair.earlier)
                               ? PairVerdict::NotReached
                               : PairVerdict::Missing;
        } else if (pair.current != pair.earlier && folder.Has(pair.earlier) &&
                   !folder.SameFile(pair.current, pair.earlier) &&
                   !folder.ReservationLeftOver(pair.current, pair.earlier)) {
            pair.verdict = PairVerdict::NameTaken;
        } else if (pair.current != pair.earlier) {
            folder.Move(pair.current, pair.earlier);
        }
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

PairVerdict WhyNotRestored(const std::string& current, const std::string& earlier,
                           const std::string& workingFolder, FileSystem& fs) {
    if (const PairRefusal refusal = RefusedPair(current, earlier); refusal != PairRefusal::None) {
        return FromRefusal(refusal);
    }
    if (!EntryExists(fs, Here(), workingFolder + current)) {
        return PairVerdict::Missing;
    }
    if (EntryExists(fs, Here(), workingFolder + earlier)) {
        return PairVerdict::NameTaken;
    }
    return PairVerdict::Failed;
}
