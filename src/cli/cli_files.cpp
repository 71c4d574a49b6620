// Loading the files: checking every path, the one folder, and the current folder.
#include "cli/cli_files.h"

#include <cstdio>
#include <dirent.h>
#include <fnmatch.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "cli/cli_texts.h"
#include "cli/terminal_names.h"
#include "engine/protocol_name.h"
#include "filelist/folder_listing.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace {

constexpr std::size_t kReadChunk = 1 << 16;

// The names a rename back gives the protocol it puts aside: Copy_N_Morvelan.KQ and a date.
constexpr char kProtocolCopyPattern[] = "Copy_*_Morvelan.KQ*";

std::string ReadAllOfStdin() {
    std::string input;
    char buffer[kReadChunk];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw IoError(errno);
        }
        if (got == 0) {
            return input;
        }
        input.append(buffer, static_cast<std::size_t>(got));
    }
}

// The folder part of a path as the system can open it.
std::string FolderToOpen(const std::string& path) {
    const std::string folder = FolderOf(path);
    return folder.empty() ? std::string("./") : folder;
}

bool SameFolder(const struct stat& a, const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && st.st_dev == a.st_dev && st.st_ino == a.st_ino;
}

// A message that names a path, the path as the terminal shows it.
std::string Said(std::string_view start, std::string_view path) {
    std::string text(start);
    text += TerminalName(path);
    return text;
}

// Every entry of a folder with its type as the folder tells it; empty when it cannot be read.
std::unordered_map<std::string, unsigned char> EntryTypes(const std::string& folder) {
    std::unordered_map<std::string, unsigned char> types;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        return types;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        types.emplace(entry->d_name, entry->d_type);
    }
    return types;
}

} // namespace

bool IsProgramFile(const std::string& bareName) {
    return bareName == ProtocolFileName ||
           ::fnmatch(kProtocolCopyPattern, bareName.c_str(), 0) == 0;
}

std::vector<std::string> SplitAtNul(const std::string& input) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\0', start);
        if (end == std::string::npos) {
            end = input.size();
        }
        if (end > start) {
            names.push_back(input.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

LoadedFiles LoadFiles(const CliRequest& request) {
    FileSystem& fs = SystemFileSystem();
    LoadedFiles loaded;
    if (request.allOfFolder) {
        const std::string& folder = *request.allOfFolder;
        if (const int error = fs.ChangeFolder(folder); error != 0) {
            throw FileArgumentError(Said(kFolderUnreadable, folder));
        }
        const std::string here = fs.CurrentFolder();
        auto files = FilesOfFolder(here);
        if (!files) {
            throw FileArgumentError(Said(kFolderUnreadable, folder));
        }
        for (std::string& path : *files) {
            if (!IsProgramFile(BareName(path))) {
                loaded.paths.push_back(std::move(path));
            }
        }
        return loaded;
    }

    const std::vector<std::string> given =
        request.nulFromStdin ? SplitAtNul(ReadAllOfStdin()) : request.files;
    if (given.empty()) {
        return loaded;
    }
    // The first name's folder is read once: its entries answer for the names given in it,
    // so that a large folder costs no system call per name. Anything the reading cannot
    // settle (a link, an unknown type, a name it does not hold) is asked of the system.
    const std::string firstFolder = FolderToOpen(given.front());
    struct stat first {};
    if (::stat(firstFolder.c_str(), &first) != 0) {
        throw FileArgumentError(Said(kFolderUnreadable, firstFolder));
    }
    const std::unordered_map<std::string, unsigned char> entries = EntryTypes(firstFolder);

    std::vector<std::string> files;
    for (const std::string& path : given) {
        const std::string folder = FolderToOpen(path);
        if (folder != firstFolder && !SameFolder(first, folder)) {
            if (EntryExists(fs, Here(), path) && !IsFolder(fs, Here(), path)) {
                throw FileArgumentError(Said(kNotOneFolder, path));
            }
        }
        unsigned char type = DT_UNKNOWN;
        if (folder == firstFolder) {
            if (const auto it = entries.find(BareName(path)); it != entries.end()) {
                type = it->second;
            }
        }
        if (type != DT_REG && type != DT_DIR) {
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0) {
                throw FileArgumentError(Said(kFileMissing, path));
            }
            type = S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && IsFolder(fs, Here(), path))
                       ? DT_DIR
                       : DT_REG;
        }
        if (type == DT_DIR) {
            loaded.notes.push_back(Said(kFolderSkipped, path));
            continue;
        }
        files.push_back(path);
    }
    if (files.empty()) {
        return loaded;
    }
    if (const int error = fs.ChangeFolder(firstFolder); error != 0) {
        throw FileArgumentError(Said(kFolderUnreadable, firstFolder));
    }
    const std::string here = fs.CurrentFolder();
    for (const std::string& path : files) {
        loaded.paths.push_back(here + BareName(path));
    }
    return loaded;
}
