// The rename of a run on real files: 10,000 files of a folder get a prefix and then their
// names back, on a tmpfs mounted for the purpose (root), else in a folder under /dev/shm or
// the temporary folder. Prints the seconds of each direction, the best of several rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

#include "engine/rename_run.h"
#include "platform/file_system.h"
#include "platform/pacer.h"
#include "support/temp_dir.h"
#include "timing.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kRounds = 5;

class NoPause : public Pacer {
  public:
    void Pause(int) override {}
    void Beep() override {}
    void ProcessEvents() override {}
};

} // namespace

int main() {
    TempDir dir;
    const bool tmpfs = ::geteuid() == 0 &&
                       ::mount("morvelan-bench", dir.Path().c_str(), "tmpfs", 0, "size=64m") == 0;
    FileSystem& fs = SystemFileSystem();
    const std::string previous = fs.CurrentFolder();
    if (fs.ChangeFolder(dir.Path()) != 0) {
        std::perror("chdir");
        return 1;
    }
    std::vector<std::string> oldNames;
    std::vector<std::string> newNames;
    for (int i = 0; i < kFiles; ++i) {
        oldNames.push_back("IMG_" + Counter(i) + ".jpg");
        newNames.push_back("X_" + oldNames.back());
        ::close(::open((dir / oldNames.back()).c_str(), O_WRONLY | O_CREAT, 0644));
    }
    // Files and rows of one direction: file i is renamed to row 2i+1.
    const auto run = [&](const std::vector<std::string>& from, const std::vector<std::string>& to) {
        std::vector<std::string> files;
        std::vector<std::string> rows;
        for (int i = 0; i < kFiles; ++i) {
            files.push_back(dir / from[i]);
            rows.push_back(from[i]);
            rows.push_back(to[i]);
        }
        NoPause pacer;
        RenameRunObserver quiet;
        int failures = 0;
        const double seconds = SecondsOf(
            [&] { failures = ExecuteRenames(files, rows, {}, fs, pacer, quiet).Failures; });
        if (failures != 0) {
            std::printf("%d renames failed\n", failures);
        }
        return seconds;
    };
    double forward = 1e9;
    double back = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        forward = std::min(forward, run(oldNames, newNames));
        back = std::min(back, run(newNames, oldNames));
    }
    std::printf("%s, %d files: prefix %.3f s (%.1f us a file), names back %.3f s (%.1f us a "
                "file), best of %d\n",
                tmpfs ? "tmpfs" : "temporary folder (not root: no tmpfs mounted)", kFiles, forward,
                forward * 1e6 / kFiles, back, back * 1e6 / kFiles, kRounds);
    fs.ChangeFolder(previous);
    if (tmpfs) {
        ::umount2(dir.Path().c_str(), MNT_DETACH);
    }
    return 0;
}
