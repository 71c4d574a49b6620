// The configuration folder as the desktop's base directory rules name it.
#include "platform/config_folder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {
const char* const kConfigFolderVariable = "XDG_CONFIG_HOME";
const char* const kHomeVariable = "HOME";
const char* const kDefaultConfigSubfolder = "/.config";

std::string WithoutTrailingSlash(std::string folder) {
    // Strips every trailing slash but keeps a lone "/": "/home/u//" becomes "/home/u", "/" stays
    // "/".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::string HomeFolder() {
    const char* home = std::getenv(kHomeVariable);
    // A relative or empty $HOME is passed over for the user database entry.
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
        return user->pw_dir;
    }
    // With no home at all the result of ConfigFolder becomes "/.config".
    return {};
}
} // namespace

std::string ConfigFolder() {
    const char* config = std::getenv(kConfigFolderVariable);
    if (config != nullptr && config[0] == '/') {
        return WithoutTrailingSlash(config);
    }
    const std::string home = WithoutTrailingSlash(HomeFolder());
    // A home of "/" would give "//.config", so it is dropped and the result is "/.config".
    return (home == "/" ? std::string() : home) + kDefaultConfigSubfolder;
}
