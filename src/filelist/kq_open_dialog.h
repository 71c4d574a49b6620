// The multi-select open dialog's unit: the chosen files and the dialog's settings.
#pragma once

#include <string>
#include <vector>

class KQOpenDialog {
public:
    std::vector<std::string> SelectedFiles;  // full paths, bytes, in the dialog's order
    std::string SelectedPath;                // the first of them
};
