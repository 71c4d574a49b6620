// Loading the files: checking every path, the one folder, and the current folder.
#include "cli/cli_files.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/cli_texts.h"
#include "filelist/folder_listing.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace {

constexpr std::size_t kReadChunk = 1 << 16;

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

std::string Said(std::string_view start, std::string_view path) {
    std::string text(start);
    text += path;
    return text;
}

} // namespace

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
            throw UsageError(Said(kFolderUnreadable, folder));
        }
        const std::string here = fs.CurrentFolder();
        auto files = FilesOfFolder(here);
        if (!files) {
            throw UsageError(Said(kFolderUnreadable, folder));
        }
        loaded.paths = std::move(*files);
        return loaded;
    }

    const std::vector<std::string> given =
        request.nulFromStdin ? SplitAtNul(ReadAllOfStdin()) : request.files;
    std::vector<std::string> files;
    for (const std::string& path : given) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            throw UsageError(Said(kFileMissing, path));
        }
        if (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && fs.IsFolder(path))) {
            loaded.notes.push_back(Said(kFolderSkipped, path));
            continue;
        }
        files.push_back(path);
    }
    if (files.empty()) {
        return loaded;
    }

    struct stat first {};
    const std::string firstFolder = FolderToOpen(files.front());
    if (::stat(firstFolder.c_str(), &first) != 0) {
        throw UsageError(Said(kFolderUnreadable, firstFolder));
    }
    for (const std::string& path : files) {
        const std::string folder = FolderToOpen(path);
        if (folder != firstFolder && !SameFolder(first, folder)) {
            throw UsageError(Said(kNotOneFolder, path));
        }
    }
    if (const int error = fs.ChangeFolder(firstFolder); error != 0) {
        throw IoError(error);
    }
    const std::string here = fs.CurrentFolder();
    for (const std::string& path : files) {
        loaded.paths.push_back(here + BareName(path));
    }
    return loaded;
}
