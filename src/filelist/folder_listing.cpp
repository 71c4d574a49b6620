// Reading a folder as bytes and putting its entries in the dialog's order.
#include "filelist/folder_listing.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>

#include "platform/name_codec.h"
#include "platform/paths.h"

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        return std::nullopt;
    }
    const int fd = ::dirfd(dir.get());
    std::vector<FolderEntry> entries;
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
        entries.push_back({std::string(name), BytesToQString(name), folderEntry});
    }
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        if (a.folder != b.folder) {
            return a.folder;
        }
        if (const int c = a.text.compare(b.text, Qt::CaseInsensitive); c != 0) {
            return c < 0;
        }
        return a.bytes < b.bytes;
    });
    return entries;
}

std::optional<std::vector<std::string>> FilesOfFolder(const std::string& folder) {
    std::optional<std::vector<FolderEntry>> entries = ListFolder(folder);
    if (!entries) {
        return std::nullopt;
    }
    std::vector<std::string> files;
    for (const FolderEntry& entry : *entries) {
        if (!entry.folder) {
            files.push_back(JoinPath(folder, entry.bytes));
        }
    }
    return files;
}
