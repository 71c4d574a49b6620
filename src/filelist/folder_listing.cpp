// Reading a folder as bytes and putting its entries in the dialog's order.
#include "filelist/folder_listing.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>

#include "platform/name_codec.h"
#include "platform/paths.h"

namespace {

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char FoldedAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first position from `k` on, below `end`, where the two names hold different bytes
// (`end` when there is none). Names of one folder often share a long start ("IMG_2025..."),
// which is passed over eight bytes at a time.
std::size_t FirstDifference(std::string_view a, std::string_view b, std::size_t k,
                            std::size_t end) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; k + sizeof(std::uint64_t) <= end; k += sizeof(std::uint64_t)) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            std::memcpy(&x, a.data() + k, sizeof x);
            std::memcpy(&y, b.data() + k, sizeof y);
            if (x != y) {
                return k + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
            }
        }
    }
    while (k < end && a[k] == b[k]) {
        ++k;
    }
    return k;
}

// What QString's case-insensitive comparison answers for two ASCII names (it folds A-Z to
// a-z and compares the code units, then the lengths), without making the two QStrings.
int CompareAsciiIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t k = FirstDifference(a, b, 0, common); k < common;
         k = FirstDifference(a, b, k + 1, common)) {
        const int diff = FoldedAscii(a[k]) - FoldedAscii(b[k]);
        if (diff != 0) {
            return diff;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Calls `visit(name, isFolder)` for every entry but the hidden ones; false when the folder
// cannot be read.
template <class Visit> bool ReadEntries(const std::string& folder, Visit visit) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        return false;
    }
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name.empty() || name.front() == '.') { // hidden, and "." and ".."
            continue;
        }
        bool folderEntry = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            folderEntry = ::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        visit(name, folderEntry);
    }
    return true;
}

// The order among names: without regard to case, the bytes settling ties. The text is
// compared only where a name is not plain ASCII.
bool NameBefore(std::string_view a, std::string_view b, const QString& aText, const QString& bText,
                bool allAscii) {
    const int c =
        allAscii ? CompareAsciiIgnoringCase(a, b) : aText.compare(bText, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    bool allAscii = true;
    if (!ReadEntries(folder, [&](std::string_view name, bool isFolder) {
            allAscii = allAscii && IsAscii(name);
            entries.push_back({std::string(name), BytesToQString(name), isFolder});
        })) {
        return std::nullopt;
    }
    std::sort(entries.begin(), entries.end(),
              [allAscii](const FolderEntry& a, const FolderEntry& b) {
                  if (a.folder != b.folder) {
                      return a.folder;
                  }
                  return NameBefore(a.bytes, b.bytes, a.text, b.text, allAscii);
              });
    return entries;
}

std::optional<std::vector<std::string>> FilesOfFolder(const std::string& folder) {
    // The full paths are made as the folder is read and sorted by their names; a file's
    // text is made only when some name is not plain ASCII.
    std::vector<std::string> files;
    bool allAscii = true;
    if (!ReadEntries(folder, [&](std::string_view name, bool isFolder) {
            if (!isFolder) {
                allAscii = allAscii && IsAscii(name);
                files.push_back(JoinPath(folder, name));
            }
        })) {
        return std::nullopt;
    }
    const std::size_t nameStart = JoinPath(folder, "").size();
    const auto nameOf = [nameStart](const std::string& path) {
        return std::string_view(path).substr(nameStart);
    };
    if (allAscii) {
        const QString none;
        const auto before = [&](const std::string& a, const std::string& b) {
            return NameBefore(nameOf(a), nameOf(b), none, none, true);
        };
        // Many file systems list a folder in the order its files were made, or the newest
        // first (tmpfs); for a camera's or a scanner's files that is this order or its reverse.
        if (std::is_sorted(files.rbegin(), files.rend(), before)) {
            std::reverse(files.begin(), files.end());
        } else if (!std::is_sorted(files.begin(), files.end(), before)) {
            std::sort(files.begin(), files.end(), before);
        }
        return files;
    }
    std::vector<QString> texts;
    texts.reserve(files.size());
    for (const std::string& path : files) {
        texts.push_back(BytesToQString(nameOf(path)));
    }
    std::vector<std::size_t> order(files.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return NameBefore(nameOf(files[a]), nameOf(files[b]), texts[a], texts[b], false);
    });
    std::vector<std::string> sorted;
    sorted.reserve(files.size());
    for (const std::size_t k : order) {
        sorted.push_back(std::move(files[k]));
    }
    return sorted;
}
