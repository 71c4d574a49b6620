// The four commands of morvelan-cli. Each returns its exit code (cli_exit.h).
#pragma once

#include "cli/cli_options.h"

int RunTest(const CliRequest& request);
int RunRename(const CliRequest& request);
int RunBack(const CliRequest& request);
int RunProtocol(const CliRequest& request);
