// The command line of morvelan-cli: the command, its options and its files, read as
// getopt_long reads them (long options with "--name VALUE" or "--name=VALUE" and
// unambiguous abbreviations, short options alone or in clusters, "--" ends the options,
// options and files in any order). Every mistake is a UsageError.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/rename_options.h"
#include "platform/failure.h"

class UsageError : public Failure {
  public:
    using Failure::Failure;
};

// A file or folder of the command line that cannot be used (missing, in another folder,
// unreadable): ends the command as a usage error does, but the command line itself was
// right, so no pointer to --help follows.
class FileArgumentError : public UsageError {
  public:
    using UsageError::UsageError;
};

enum class CliCommand { Help, Version, Test, Rename, Back, Protocol };

struct CliRequest {
    CliCommand command = CliCommand::Help;
    TRenameOptions options;                 // test and rename
    bool fillGiven = false;                 // --fill was given; else the window's zeros per digit
    bool skipGiven = false;                 // --skip was given; else the 4 of Load
    std::vector<std::string> files;         // paths as given (bytes)
    bool nulFromStdin = false;              // -0 / --null
    std::optional<std::string> allOfFolder; // --all FOLDER
    std::string folder;                     // back and protocol: the folder ("." when none)
    bool json = false;
    bool yes = false;
    bool dryRun = false;
    bool lastOnly = false;
    // Notes for standard error that change nothing (the window's warning about replacing
    // together with insert or delete).
    std::vector<std::string> notes;
};

// Reads argv[1..]. Throws UsageError with a German text.
CliRequest ParseCommandLine(const std::vector<std::string>& args);
