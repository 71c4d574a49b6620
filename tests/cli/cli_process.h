// Runs the built morvelan-cli as a process: arguments, standard input, the folder it starts
// in; its standard output and error are collected. The process gets a session of its own,
// so it has no terminal to ask on, as in a script.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so the child gets the same environment as the test process.
extern char** environ;

struct CliResult {
    int exitCode = -1; // -1: did not exit normally
    std::string out;
    std::string err;

    // Splits out at each '\n'. A final line end adds no empty element, text after the last '\n'
    // still counts as a line, and empty lines in between are kept: "a\n\nb\n" gives {"a", "",
    // "b"}, and an empty out gives no lines.
    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < out.size()) {
            const std::size_t end = out.find('\n', start);
            if (end == std::string::npos) {
                lines.push_back(out.substr(start));
                break;
            }
            lines.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
};

// A started CLI process; Finish() feeds nothing more and collects the rest.
class CliProcess {
  public:
    // args is taken by value so the program path can be put first as argv[0] and data() can give
    // the mutable char* that argv needs. The pipes carry O_CLOEXEC, so the child does not inherit
    // the parent's ends; the dup2 copies onto 0, 1 and 2 do not carry the flag and stay open.
    CliProcess(std::vector<std::string> args, const std::string& folder) {
        args.insert(args.begin(), MORVELAN_CLI);
        int in[2];
        int out[2];
        int err[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
            ::pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        // With an empty folder the child starts in the test's own working directory.
        if (!folder.empty()) {
            ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        }
        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, MORVELAN_CLI, &actions, &attributes, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        ::posix_spawnattr_destroy(&attributes);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        // The child's pipe ends were closed just before this, so each read end reports end-of-file
        // once the child exits instead of waiting on the parent's own copies.
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }
    // A process that was never finished is killed and reaped. Wait and Finish set pid_ to -1
    // first, so a collected process is not signalled again.
    ~CliProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        for (int fd : {in_, out_, err_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    // A copy would close the same descriptors and kill and wait for the same pid a second time.
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    pid_t Pid() const { return pid_; }

    // Writes the whole input, retrying after EINTR and after short writes. It stops at the first
    // other failure or zero-byte write, so the CLI may see only part of the input.
    void Feed(const std::string& input) {
        std::size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = ::write(in_, input.data() + done, input.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }

    // Closes standard input, reads both outputs to their end and waits for the process.
    CliResult Finish() {
        ::close(in_);
        // Prevents the destructor from closing the already closed descriptor again.
        in_ = -1;
        CliResult result;
        // Both pipes are drained together so that a full standard error pipe cannot block the
        // child while only standard output is being read, or the other way round.
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        std::string* sinks[2] = {&result.out, &result.err};
        int open = 2;
        while (open > 0) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            for (int k = 0; k < 2; ++k) {
                // Setting fd to -1 makes poll skip that entry. At end-of-file revents shows
                // POLLHUP or POLLIN, and the following read returns 0.
                if (fds[k].fd < 0 || fds[k].revents == 0) {
                    continue;
                }
                char buffer[65536];
                const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[k]->append(buffer, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    fds[k].fd = -1;
                    --open;
                }
            }
        }
        // The process is reaped only after both outputs reached their end, so nothing it wrote is
        // lost.
        const int status = Wait();
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    // Retries waitpid after EINTR and clears pid_, so the destructor will not kill a reaped
    // process.
    int Wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// With empty input, standard input is closed at once, so a CLI that reads names from it sees
// end-of-file immediately.
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& folder = {},
                        const std::string& input = {}) {
    CliProcess process(args, folder);
    process.Feed(input);
    return process.Finish();
}
