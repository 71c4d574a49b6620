// Telling a refused name from a vanished file.
#include "cli/rename_failure.h"

#include <cerrno>

bool NameRefused(int error, bool oldNameStillThere) {
    return oldNameStillThere && (error == EINVAL || error == EILSEQ || error == ENOENT);
}
