// The entries of a folder in the order the open dialog lists them: folders first, then by
// name without regard to letter case, the bytes settling ties; hidden entries (a leading
// '.') left out. Choosing every file of the dialog's list loads them in this order.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

struct FolderEntry {
    std::string bytes; // the bare name
    QString text;      // the same, decoded for display
    bool folder = false;
};

// Nothing when the folder cannot be read. A link counts as what it leads to.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder);

// The full paths of the files (not folders) of ListFolder, in its order.
std::optional<std::vector<std::string>> FilesOfFolder(const std::string& folder);
