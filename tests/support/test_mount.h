// File systems mounted for a test in a temporary folder, the way a desktop user meets them:
// an exFAT card image on a loop device through FUSE (mount.exfat-fuse), a FUSE
// pass-through mount (bindfs) and a tmpfs. Only root can mount; Folder() is empty when the
// mount could not be made and WhyNot() says why. Unmounted again at the end.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// Runs a program with its output going to the file `output`; returns its exit status (-1
// when it cannot be started or does not exit normally).
int RunProgram(const std::vector<std::string>& args, const std::string& output);

// Runs a program with its output going to the file `outputFile`. Returns empty on success
// (with the output in `output` when asked), else the reason on one line: the program's name,
// "failed" or "could not be run", and its output.
std::string RunForReason(const std::vector<std::string>& args, const std::string& outputFile,
                         std::string* output = nullptr);

// The bare names of all entries of a folder (a mounted one, say).
std::set<std::string> NamesIn(const std::string& folder);

// Makes an empty image file of the given size; false when it cannot.
bool MakeImage(const std::string& path, long long bytes);

enum class MountKind { ExfatFuse, Bindfs, Tmpfs };

// The kind's name for test labels ("exFAT (FUSE)", "bindfs", "tmpfs").
const char* MountKindName(MountKind kind);

class TestMount {
  public:
    explicit TestMount(MountKind kind);
    ~TestMount();
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;

    // The mounted folder with a trailing '/'; empty when nothing is mounted.
    const std::string& Folder() const { return folder_; }
    const std::string& WhyNot() const { return whyNot_; }

  private:
    std::string Run(const std::vector<std::string>& args, std::string* output = nullptr) {
        return RunForReason(args, dir_ / "output", output);
    }
    std::string MountExfat();

    TempDir dir_;
    std::string mountPoint_;
    std::string loopDevice_;
    std::string folder_;
    std::string whyNot_;
};
