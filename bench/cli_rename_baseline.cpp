// The plain loops bench/cli_rename.sh compares morvelan-cli with, the folders they work on,
// and the stopwatch that times both. Every loop lists the folder (readdir) and works relative
// to the folder's descriptor, one system call per name and step, as a floor to measure by.
//
//   cli_rename_baseline create DIR N          makes DIR with N empty files file_000000.dat ...
//   cli_rename_baseline stat DIR PREFIX       fstatat(PREFIX + name) for every name: what a dry
//                                             run must at least ask (is the new name free?)
//   cli_rename_baseline check-rename DIR PREFIX
//                                             the same loop of fstatat, then a loop of
//                                             renameat2(name -> PREFIX + name, RENAME_NOREPLACE):
//                                             the floor of check, then rename
//   cli_rename_baseline rename DIR PREFIX     the loop of renameat2 alone
//   cli_rename_baseline back DIR PREFIX       renameat2(PREFIX + name -> name, RENAME_NOREPLACE)
//                                             for every name that begins with PREFIX
//   cli_rename_baseline link DIR PREFIX       linkat(name -> PREFIX + name) and unlinkat(name)
//                                             for every name: the cheapest rename that never
//                                             replaces on a share that refuses the flag
//   cli_rename_baseline link-back DIR PREFIX  the same giving the names back, for every name
//                                             that begins with PREFIX
//   cli_rename_baseline list DIR -            the listing alone, and the protocol Morvelan.KQ
//                                             read where the folder has one: what a dry run
//                                             must at least ask of a share
//   cli_rename_baseline time COMMAND [ARG...] runs COMMAND with standard input and output on
//                                             /dev/null and prints its wall-clock seconds, its
//                                             processor seconds (user + system) and its exit
//                                             status
// The loops exit with 1 when any call did not do what was expected (a new name that exists,
// a rename that failed).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

int OpenFolder(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "%s: %s\n", path, std::strerror(errno));
        std::exit(2);
    }
    return fd;
}

// The names in the folder, in the order the file system lists them, without "." and "..".
std::vector<std::string> ListNames(int folder) {
    DIR* listing = ::fdopendir(::dup(folder));
    if (listing == nullptr) {
        std::perror("fdopendir");
        std::exit(2);
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(listing);
    return names;
}

int Create(const char* path, int count) {
    if (::mkdir(path, 0755) != 0) {
        std::fprintf(stderr, "%s: %s\n", path, std::strerror(errno));
        return 2;
    }
    const int folder = OpenFolder(path);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "file_%06d.dat", i);
        const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::fprintf(stderr, "%s: %s\n", name, std::strerror(errno));
            return 2;
        }
        ::close(fd);
    }
    return 0;
}

// Every new name must be free.
int StatNewNames(int folder, const std::vector<std::string>& names, const std::string& prefix) {
    int failures = 0;
    std::string target;
    for (const std::string& name : names) {
        target.assign(prefix).append(name);
        struct stat st {};
        failures += ::fstatat(folder, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    return failures;
}

int RenameAll(int folder, const std::vector<std::string>& names, const std::string& prefix) {
    int failures = 0;
    std::string target;
    for (const std::string& name : names) {
        target.assign(prefix).append(name);
        failures +=
            ::renameat2(folder, name.c_str(), folder, target.c_str(), RENAME_NOREPLACE) != 0;
    }
    return failures;
}

int RenameBack(int folder, const std::vector<std::string>& names, const std::string& prefix) {
    int failures = 0;
    for (const std::string& name : names) {
        if (name.compare(0, prefix.size(), prefix) == 0) {
            failures += ::renameat2(folder, name.c_str(), folder, name.c_str() + prefix.size(),
                                    RENAME_NOREPLACE) != 0;
        }
    }
    return failures;
}

// Gives `to` the file `from` by a hard link and removes the old name.
bool LinkRename(int folder, const char* from, const char* to) {
    return ::linkat(folder, from, folder, to, 0) == 0 && ::unlinkat(folder, from, 0) == 0;
}

int LinkAll(int folder, const std::vector<std::string>& names, const std::string& prefix) {
    int failures = 0;
    std::string target;
    for (const std::string& name : names) {
        target.assign(prefix).append(name);
        failures += !LinkRename(folder, name.c_str(), target.c_str());
    }
    return failures;
}

int LinkBack(int folder, const std::vector<std::string>& names, const std::string& prefix) {
    int failures = 0;
    for (const std::string& name : names) {
        if (name.compare(0, prefix.size(), prefix) == 0) {
            failures += !LinkRename(folder, name.c_str(), name.c_str() + prefix.size());
        }
    }
    return failures;
}

// Reads the protocol, where there is one; 0 when there is none or it could be read.
int ReadProtocol(int folder) {
    const int fd = ::openat(folder, "Morvelan.KQ", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? 0 : 1;
    }
    char buffer[1 << 16];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    }
    ::close(fd);
    return n < 0;
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

int Time(char** command) {
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::execvp(command[0], command);
        std::fprintf(stderr, "%s: %s\n", command[0], std::strerror(errno));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 2;
    }
    timespec end{};
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    const double wall = static_cast<double>(end.tv_sec - start.tv_sec) +
                        static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
    std::printf("%.4f %.4f %d\n", wall, Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string_view(argv[1]) == "time") {
        return Time(argv + 2);
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: see the first lines of cli_rename_baseline.cpp\n");
        return 2;
    }
    const std::string_view mode = argv[1];
    if (mode == "create") {
        return Create(argv[2], std::atoi(argv[3]));
    }
    const int folder = OpenFolder(argv[2]);
    const std::string prefix = argv[3];
    const std::vector<std::string> names = ListNames(folder);
    int failures = 0;
    if (mode == "stat") {
        failures = StatNewNames(folder, names, prefix);
    } else if (mode == "check-rename") {
        failures = StatNewNames(folder, names, prefix);
        failures += RenameAll(folder, names, prefix);
    } else if (mode == "rename") {
        failures = RenameAll(folder, names, prefix);
    } else if (mode == "back") {
        failures = RenameBack(folder, names, prefix);
    } else if (mode == "link") {
        failures = LinkAll(folder, names, prefix);
    } else if (mode == "link-back") {
        failures = LinkBack(folder, names, prefix);
    } else if (mode == "list") {
        failures = ReadProtocol(folder);
    } else {
        std::fprintf(stderr, "unknown mode %s\n", argv[1]);
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
