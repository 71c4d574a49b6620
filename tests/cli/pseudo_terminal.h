// A program started on a pseudo terminal, in a session of its own, so that the terminal is
// its controlling one: it can ask there, readline edits there, and Ctrl+C typed there sends
// it SIGINT.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

struct OnTerminal {
    int master = -1; // the terminal's other side: what is typed, what is shown
    pid_t pid = -1;
    std::string whyNot; // set when there is no terminal or the program did not start
};

// Starts `program` (a path, or a name looked up in PATH) with `args` in `folder`, with the
// environment `env` (a list ending in nullptr).
inline OnTerminal StartOnTerminal(const std::string& program, std::vector<std::string> args,
                                  const std::string& folder, char* const env[]) {
    OnTerminal started;
    started.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (started.master < 0 || ::grantpt(started.master) != 0 || ::unlockpt(started.master) != 0) {
        started.whyNot = "no pseudo terminal";
        return started;
    }
    const std::string slave = ::ptsname(started.master);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // Opened after the new session starts, the terminal becomes the process's own.
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slave.c_str(), O_RDWR, 0);
    ::posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    if (::posix_spawnp(&started.pid, program.c_str(), &actions, &attributes, argv.data(), env) !=
        0) {
        started.pid = -1;
        started.whyNot = program + " not started";
    }
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return started;
}
