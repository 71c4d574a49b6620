// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config.
#pragma once

#include <string>

// Without a trailing '/'. An unset, empty or relative $XDG_CONFIG_HOME is not used; the
// home folder comes from $HOME, else from the user database.
std::string ConfigFolder();
