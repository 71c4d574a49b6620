// The names the kill tests' child process renames from and to.
#pragma once

#include <cstdio>
#include <string>

inline std::string KillChildOldName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "file_%05d.dat", i);
    return name;
}

inline std::string KillChildNewName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "renamed_%05d.dat", i);
    return name;
}
