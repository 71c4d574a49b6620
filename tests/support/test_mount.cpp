// Mounting real file systems for tests.
#include "support/test_mount.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// Children get this process's environment, so variables set by a test and the PATH used by
// posix_spawnp reach them.
extern char** environ;

namespace {

// 64 << 20 is 67108864 bytes, 64 MiB, the size of the exFAT card image.
constexpr long long kImageBytes = 64 << 20;
// A loop device another test takes at the same moment: try the next free one.
constexpr int kLoopAttempts = 5;

std::string ContentOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int RunProgram(const std::vector<std::string>& args, const std::string& output) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        // The pointers point into `args`, which stays alive for the whole call; the cast only
        // satisfies posix_spawn's non-const argument type.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard error is duplicated from the already redirected standard output, so both streams
    // land in the one file; this action must come after the open.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // A failed spawn short-circuits before waitpid, and a child ended by a signal also gives -1.
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

const char* MountKindName(MountKind kind) {
    switch (kind) {
    case MountKind::ExfatFuse:
        return "exFAT (FUSE)";
    case MountKind::Bindfs:
        return "bindfs";
    case MountKind::Tmpfs:
        return "tmpfs";
    }
    return "?";
}

TestMount::TestMount(MountKind kind) {
    if (::geteuid() != 0) {
        whyNot_ = std::string("mounting ") + MountKindName(kind) + " needs root";
        return;
    }
    mountPoint_ = dir_.MakeFolder("mnt");
    switch (kind) {
    case MountKind::ExfatFuse:
        whyNot_ = MountExfat();
        break;
    case MountKind::Bindfs:
        whyNot_ = Run({"bindfs", dir_.MakeFolder("source"), mountPoint_});
        break;
    case MountKind::Tmpfs:
        whyNot_ = ::mount("morvelan-test", mountPoint_.c_str(), "tmpfs", 0, "size=64m") == 0
                      ? std::string()
                      : std::string("mount -t tmpfs failed");
        break;
    }
    // Only a successful mount publishes the folder; on failure the reason gets the kind's name in
    // front, as "bindfs: bindfs failed: ...".
    if (whyNot_.empty()) {
        folder_ = mountPoint_;
    } else {
        whyNot_ = std::string(MountKindName(kind)) + ": " + whyNot_;
    }
}

TestMount::~TestMount() {
    // A busy mount that cannot be unmounted is detached lazily; this body runs before dir_ is
    // destroyed, so the temporary folder is removed only after the mount is gone.
    if (!folder_.empty() && ::umount2(mountPoint_.c_str(), 0) != 0) {
        ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    // The loop device is released only after the unmount of the file system on it.
    if (!loopDevice_.empty()) {
        Run({"losetup", "-d", loopDevice_});
    }
}

std::string RunForReason(const std::vector<std::string>& args, const std::string& outputFile,
                         std::string* output) {
    const int status = RunProgram(args, outputFile);
    std::string text = ContentOf(outputFile);
    // Trailing newlines are dropped and inner ones become spaces: output "a\nb\n" becomes "a b",
    // which also gives the device path from losetup --show without its newline.
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (status == 0) {
        if (output != nullptr) {
            *output = text;
        }
        return {};
    }
    // A negative status from RunProgram means the program never started or did not exit normally.
    std::string reason = args[0] + (status < 0 ? " could not be run" : " failed");
    return text.empty() ? reason : reason + ": " + text;
}

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        ::closedir(listing);
    }
    return names;
}

bool MakeImage(const std::string& path, long long bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // ftruncate sets the size without writing data; the descriptor is closed whether or not it
    // succeeded.
    const bool sized = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return sized;
}

// An exFAT image on a loop device, mounted the way Debian mounts a card with exfat-fuse.
std::string TestMount::MountExfat() {
    const std::string image = dir_ / "card.img";
    if (!MakeImage(image, kImageBytes)) {
        return "cannot make the image";
    }
    if (std::string reason = Run({"mkfs.exfat", image}); !reason.empty()) {
        return reason;
    }
    std::string reason;
    // Each attempt asks again for the first free loop device; reason keeps the last failure for
    // the return below.
    for (int attempt = 0; attempt < kLoopAttempts && loopDevice_.empty(); ++attempt) {
        std::string device;
        reason = Run({"losetup", "-f", "--show", image}, &device);
        if (reason.empty()) {
            loopDevice_ = device;
        }
    }
    if (loopDevice_.empty()) {
        return reason;
    }
    return Run({"mount.exfat-fuse", loopDevice_, mountPoint_});
}
