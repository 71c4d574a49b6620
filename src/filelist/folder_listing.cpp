// Reading a folder as bytes and putting its entries in the dialog's order.
#include "filelist/folder_listing.h"

#include <QChar>
#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <utility>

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

// Appends `value` in UTF-8's form, which orders bytes as it orders the values: so two keys
// compare byte by byte as the sequences of their values do, and a key of plain ASCII is
// its bytes.
void AppendOrdered(std::string& key, char32_t value) {
    const auto byte = [&key](char32_t b) { key.push_back(static_cast<char>(b)); };
    if (value < 0x80) {
        byte(value);
    } else if (value < 0x800) {
        byte(0xC0 | value >> 6);
        byte(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        byte(0xE0 | value >> 12);
        byte(0x80 | (value >> 6 & 0x3F));
        byte(0x80 | (value & 0x3F));
    } else {
        byte(0xF0 | value >> 18);
        byte(0x80 | (value >> 12 & 0x3F));
        byte(0x80 | (value >> 6 & 0x3F));
        byte(0x80 | (value & 0x3F));
    }
}

// Appends a name's key for the order without regard to case: the name's text as QString's
// case-insensitive comparison sees it, one value per UTF-16 unit (the unit case-folded; the
// second unit of a pair stands for the whole character, folded). Keys compare as those
// comparisons do: by the first differing value, then the shorter first.
void AppendFoldedKey(std::string& keys, std::string_view name) {
    if (IsAscii(name)) {
        const std::size_t start = keys.size();
        keys.append(name);
        std::transform(keys.begin() + static_cast<std::ptrdiff_t>(start), keys.end(),
                       keys.begin() + static_cast<std::ptrdiff_t>(start), FoldedAscii);
        return;
    }
    char16_t last = 0;
    for (const QChar unit : BytesToQString(name)) {
        const char16_t u = unit.unicode();
        const char32_t value = QChar::isLowSurrogate(u) && QChar::isHighSurrogate(last)
                                   ? QChar::surrogateToUcs4(last, u)
                                   : char32_t{u};
        AppendOrdered(keys, QChar::toCaseFolded(value));
        last = u;
    }
}

// Where an item goes in the order: folders first, then by the folded key, the bytes of the
// name settling ties. The key lies in the buffer of all keys.
struct Place {
    std::size_t keyStart = 0;
    std::uint32_t keyLength = 0;
    bool file = false;
    std::size_t index = 0;
};

// `items` in the order of their bare names, `nameOf(item)`, with the folders first
// (`isFile(item)` is false for a folder). Each name's key is made once, all into one buffer.
template <class T, class NameOf, class IsFile>
std::vector<T> InOrder(std::vector<T> items, NameOf nameOf, IsFile isFile) {
    std::string keys;
    std::vector<Place> places(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        const std::size_t start = keys.size();
        AppendFoldedKey(keys, nameOf(items[k]));
        places[k] = {start, static_cast<std::uint32_t>(keys.size() - start), isFile(items[k]), k};
    }
    const std::string_view all = keys;
    std::sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
        if (a.file != b.file) {
            return b.file;
        }
        const int c =
            all.substr(a.keyStart, a.keyLength).compare(all.substr(b.keyStart, b.keyLength));
        return c != 0 ? c < 0 : nameOf(items[a.index]) < nameOf(items[b.index]);
    });
    // The items are moved to their places in turn along each cycle of the order.
    for (std::size_t start = 0; start < places.size(); ++start) {
        if (places[start].index == start) {
            continue;
        }
        T held = std::move(items[start]);
        std::size_t k = start;
        while (places[k].index != start) {
            const std::size_t from = places[k].index;
            items[k] = std::move(items[from]);
            places[k].index = k;
            k = from;
        }
        items[k] = std::move(held);
        places[k].index = k;
    }
    return items;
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

} // namespace

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    if (!ReadEntries(folder, [&](std::string_view name, bool isFolder) {
            entries.push_back({std::string(name), BytesToQString(name), isFolder});
        })) {
        return std::nullopt;
    }
    return InOrder(
        std::move(entries), [](const FolderEntry& entry) { return std::string_view(entry.bytes); },
        [](const FolderEntry& entry) { return !entry.folder; });
}

std::optional<std::vector<std::string>> FilesOfFolder(const std::string& folder) {
    std::vector<std::string> files;
    if (!ReadEntries(folder, [&](std::string_view name, bool isFolder) {
            if (!isFolder) {
                files.push_back(JoinPath(folder, name));
            }
        })) {
        return std::nullopt;
    }
    const std::size_t nameStart = JoinPath(folder, "").size();
    return InOrder(
        std::move(files),
        [nameStart](const std::string& path) { return std::string_view(path).substr(nameStart); },
        [](const std::string&) { return true; });
}
