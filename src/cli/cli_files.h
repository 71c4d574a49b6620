// The files of a test or rename run, loaded by the window's rule: all in one folder, which
// becomes the current folder; a folder among them is skipped with a note.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"

struct LoadedFiles {
    std::vector<std::string> paths; // full paths in load order (SelectedFiles)
    std::vector<std::string> notes; // what was skipped
};

// From the arguments, from NUL-separated names on standard input, or every file of a folder
// in the open dialog's order but the program's own (IsProgramFile). Throws FileArgumentError (a
// missing file, files in several folders, a folder that cannot be read or made the current folder);
// IoError when standard input cannot be read.
LoadedFiles LoadFiles(const CliRequest& request);

// The protocol (Morvelan.KQ) and the copies a rename back puts aside (Copy_N_Morvelan.KQ
// and a date): files of the program, not the user's to rename.
bool IsProgramFile(const std::string& bareName);

// The names of NUL-separated input; an empty last piece is no name.
std::vector<std::string> SplitAtNul(const std::string& input);
