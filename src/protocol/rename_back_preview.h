// What a rename back would do, worked out without touching a file: pair by pair, newest
// first, whether the file would get its earlier name back, and if not, why. Earlier pairs
// see the names that later pairs would have given back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class FileSystem;

enum class PairVerdict {
    Restored,     // the file gets its earlier name back (or has it already)
    HeadingPair,  // a heading line: never tried
    NotAFileName, // a line names no file of the folder: never tried
    Missing,      // no file bears the current name
    NotReached,   // no file bears the current name, a file bears the earlier one
    NameTaken,    // another file bears the earlier name
    Failed,       // the system refused the rename
};

// The reason as the user reads it (empty for Restored).
inline constexpr std::string_view kVerdictHeadingPair = "Überschrift des Protokolls";
inline constexpr std::string_view kVerdictNotAFileName = "kein Dateiname dieses Ordners";
inline constexpr std::string_view kVerdictMissing = "Datei nicht gefunden";
inline constexpr std::string_view kVerdictNotReached = "nicht erreicht";
inline constexpr std::string_view kVerdictNameTaken = "Name schon vergeben";
inline constexpr std::string_view kVerdictFailed = "Umbenennen verweigert";
std::string_view VerdictText(PairVerdict verdict);

struct PairPreview {
    int line = 0;        // index of the current name's line (odd); the earlier name is before it
    std::string current; // the name the file bears now
    std::string earlier; // the name it would get back
    PairVerdict verdict = PairVerdict::Restored;
};

// Every pair of `lines`, in the order the rename back tries them.
std::vector<PairPreview> PreviewRenameBack(const std::vector<std::string>& lines,
                                           const std::string& workingFolder, FileSystem& fs);

// Why a pair that the rename back just tried did not get its name back, judged from the
// folder as it is now.
PairVerdict WhyNotRestored(const std::string& current, const std::string& earlier,
                           const std::string& workingFolder, FileSystem& fs);
