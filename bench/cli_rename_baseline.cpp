// The plain loops the command line's benchmark compares against, and the set-up it needs.
// Names are read NUL-separated from standard input; the current folder is the files' one.
//
//   cli_rename_baseline create N          creates file_000000.dat ... (N empty files) and
//                                         writes their names, NUL-separated, to stdout
//   cli_rename_baseline rename PREFIX     renameat2(name -> PREFIX + name, RENAME_NOREPLACE)
//   cli_rename_baseline lstat PREFIX      lstat(PREFIX + name)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> ReadNames() {
    std::string input;
    char buffer[1 << 16];
    ssize_t got;
    while ((got = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0) {
        input.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < input.size()) {
        const std::size_t end = input.find('\0', start);
        names.push_back(input.substr(start, end - start));
        start = end == std::string::npos ? input.size() : end + 1;
    }
    return names;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "create") {
        const int count = std::atoi(argv[2]);
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "file_%06d.dat", i);
            const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) {
                return 1;
            }
            ::close(fd);
            std::fwrite(name, 1, std::strlen(name) + 1, stdout);
        }
        return 0;
    }
    const std::string prefix = argv[2];
    int failures = 0;
    for (const std::string& name : ReadNames()) {
        const std::string target = prefix + name;
        if (mode == "rename") {
            failures += ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(),
                                    RENAME_NOREPLACE) != 0;
        } else {
            struct stat st {};
            failures += ::lstat(target.c_str(), &st) == 0;
        }
    }
    return failures == 0 ? 0 : 1;
}
