// Running a program under strace for the crash tests: once traced to count the calls that
// give or take a name, then killed (or failed) at the k-th of one of them by strace's fault
// injection.
#pragma once

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace traced {

using Args = std::vector<std::string>;

// Every call that can give a file a name or take one away. The ones a run does not make on
// a mount are found by one traced run and cost nothing more.
inline const std::vector<std::string> kNameCalls = {"rename", "renameat", "renameat2", "link",
                                                    "linkat", "unlink",   "unlinkat"};

inline std::string Joined(const Args& args, const char* separator) {
    std::string text;
    for (const std::string& arg : args) {
        text += (text.empty() ? "" : separator) + arg;
    }
    return text;
}

inline std::string ContentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// This process's environment for a traced program: the leak check of a sanitizer build
// cannot run under ptrace and would end the program before it starts, so it is left out;
// every other check stays.
inline std::vector<std::string> TracedEnvironment() {
    constexpr std::string_view kAsan = "ASAN_OPTIONS=";
    std::vector<std::string> entries;
    bool asan = false;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
        if (entries.back().starts_with(kAsan)) {
            asan = true;
            entries.back() += entries.back().size() > kAsan.size() ? ":" : "";
            entries.back() += "detect_leaks=0";
        }
    }
    if (!asan) {
        entries.push_back(std::string(kAsan) + "detect_leaks=0");
    }
    return entries;
}

// Runs strace with `straceArgs`, then morvelan-cli with `cliArgs` under it, in `folder`,
// without a terminal; both write to the file `log`. Returns the wait status, or -1 when
// strace cannot be started.
inline int RunTraced(const Args& straceArgs, const std::string& program, const Args& programArgs,
                     const std::string& folder, const std::string& log) {
    Args args = {"strace"};
    args.insert(args.end(), straceArgs.begin(), straceArgs.end());
    args.push_back("--");
    args.push_back(program);
    args.insert(args.end(), programArgs.begin(), programArgs.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = TracedEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawnp(&pid, "strace", &actions, &attributes, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

inline bool KilledBySigkill(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// How often each call of kNameCalls occurs in a trace written with -f -o (a process id,
// then the call's name and its arguments on each line).
inline std::map<std::string, int> CallCounts(const std::string& trace) {
    std::map<std::string, int> counts;
    std::istringstream lines(ContentOf(trace));
    for (std::string line; std::getline(lines, line);) {
        std::size_t start = line.find_first_not_of("0123456789 ");
        const std::size_t open = line.find('(', start);
        if (start == std::string::npos || open == std::string::npos) {
            continue;
        }
        const std::string call = line.substr(start, open - start);
        if (std::find(kNameCalls.begin(), kNameCalls.end(), call) != kNameCalls.end()) {
            ++counts[call];
        }
    }
    return counts;
}

} // namespace traced
