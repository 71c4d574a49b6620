// A stand-in for the separate updater program in tests: a shell script that writes its
// arguments, one a line, into the file "started" beside itself.
#pragma once

#include <string>
#include <sys/stat.h>

inline const std::string kRecordingUpdater =
    "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$d/started.part\"\n"
    "mv \"$d/started.part\" \"$d/started\"\n";

// True when the owner may execute the file.
inline bool Executable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}
