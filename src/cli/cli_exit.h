// The exit codes of morvelan-cli, as --help and the manual page list them.
#pragma once

enum CliExit : int {
    kExitDone = 0,            // done
    kExitFaultsOrNothing = 1, // TEST found errors, or there was nothing to do
    kExitUsage = 2,           // usage error: unknown option, missing value, options that
                              // exclude each other, files in several folders
    kExitSomeFailed = 3,      // some renames failed, or the run was stopped part-way
    kExitProtocol = 4,        // the protocol could not be written (rename: nothing renamed)
    kExitOutput = 5,          // the standard output could not be written (what was renamed
                              // stays renamed and recorded)
};
