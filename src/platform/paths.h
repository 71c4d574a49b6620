// Splitting full paths (bytes) into folder and bare name.
#pragma once

#include <string>
#include <string_view>

// Everything up to and including the last '/'; empty when there is none.
inline std::string FolderOf(std::string_view path) {
    const auto pos = path.rfind('/');
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

// Everything after the last '/'.
inline std::string BareName(std::string_view path) {
    const auto pos = path.rfind('/');
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}
