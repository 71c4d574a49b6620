// Splitting full paths (bytes) into folder and bare name, and joining them.
#pragma once

#include <string>
#include <string_view>

// Everything up to and including the last '/'; empty when there is none.
inline std::string FolderOf(std::string_view path) {
    const auto pos = path.rfind('/');
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

// Everything after the last '/'.
inline std::string_view BareNameView(std::string_view path) {
    const auto pos = path.rfind('/');
    return pos == std::string_view::npos ? path : path.substr(pos + 1);
}
inline std::string BareName(std::string_view path) {
    return std::string(BareNameView(path));
}

// True when the path is `folder` followed by `name`, as they are (no '/' added).
inline bool IsFolderPlusName(std::string_view path, std::string_view folder,
                             std::string_view name) {
    return path.size() == folder.size() + name.size() && path.starts_with(folder) &&
           path.ends_with(name);
}

// The folder, a '/' unless it ends in one already (an empty folder gives "/"), the name.
inline std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    path.append(name);
    return path;
}
