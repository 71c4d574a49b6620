// Mounting slow shares for tests and benchmarks.
#include "support/share_mount.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/test_mount.h"

namespace {

// Why FUSE cannot be used here, or empty.
std::string FuseMissing() {
    // Only probes for FUSE: the descriptor is closed at once, and a failure to open is reported
    // together with the system's error text.
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
    }
    ::close(fd);
    return {};
}

bool IsProgram(const char* path) {
    return ::access(path, X_OK) == 0;
}

void Unmount(const std::string& mountPoint, const std::string& output) {
    // Tries a plain unmount first. If that fails, it asks fusermount3 for a lazy unmount and
    // writes the program's output to the output file. If fusermount3 also fails, it falls back to
    // a detached unmount.
    if (::umount2(mountPoint.c_str(), 0) == 0) {
        return;
    }
    if (RunProgram({"fusermount3", "-u", "-z", mountPoint}, output) != 0) {
        ::umount2(mountPoint.c_str(), MNT_DETACH);
    }
}

// Gives the value of the share program's kind= option. The "?" answer is reached only by values
// outside the enum.
const char* KindOption(ShareKind kind) {
    switch (kind) {
    case ShareKind::Cifs:
        return "cifs";
    case ShareKind::Nfs:
        return "nfs";
    case ShareKind::Exfat:
        return "exfat";
    }
    return "?";
}

} // namespace

const char* ShareKindName(ShareKind kind) {
    switch (kind) {
    case ShareKind::Cifs:
        return "CIFS-like";
    case ShareKind::Nfs:
        return "NFS-like";
    case ShareKind::Exfat:
        return "exFAT-like";
    }
    return "?";
}

const char* ShareOpName(ShareOp op) {
    // The names are listed in ShareOp order. The bounds check turns ShareOp::Count, or any
    // out-of-range cast, into "?".
    static const char* const names[kShareOpCount] = {
        "look",  "list", "rename with flag", "rename", "link", "unlink", "create", "open", "read",
        "write", "sync", "change",           "other"};
    const auto i = static_cast<std::size_t>(op);
    return i < kShareOpCount ? names[i] : "?";
}

ShareMount::ShareMount(ShareKind kind, unsigned delayUs) {
    source_ = dir_.MakeFolder("source");
    mountPoint_ = dir_.MakeFolder("mnt");
    countsPath_ = dir_ / "counts";
#ifdef SLOW_SHARE_FS
    whyNot_ = FuseMissing();
    if (whyNot_.empty()) {
        // For example, an NFS kind with a delay of 500 gives
        // "kind=nfs,delay_us=500,counts=<dir>/counts". RunForReason answers empty when the mount
        // succeeded.
        const std::string options = std::string("kind=") + KindOption(kind) +
                                    ",delay_us=" + std::to_string(delayUs) +
                                    ",counts=" + countsPath_;
        whyNot_ =
            RunForReason({SLOW_SHARE_FS, source_, mountPoint_, "-o", options}, dir_ / "output");
    }
#else
    (void)delayUs;
    whyNot_ = "built without libfuse3 (package libfuse3-dev)";
#endif
    // Any reason means no mount. folder_ then stays empty, so the destructor does not try to
    // unmount.
    if (!whyNot_.empty()) {
        whyNot_ = std::string(ShareKindName(kind)) + " share: " + whyNot_;
        return;
    }
    folder_ = mountPoint_;
    // The mapping outlives the descriptor, so the descriptor is closed right after mmap. If either
    // step fails, counts_ is not set, and Counts and ResetCounts then do nothing.
    const int fd = ::open(countsPath_.c_str(), O_RDWR | O_CLOEXEC);
    void* mapped =
        fd < 0 ? MAP_FAILED
               : ::mmap(nullptr, kShareCountsBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (fd >= 0) {
        ::close(fd);
    }
    if (mapped != MAP_FAILED) {
        counts_ = static_cast<std::uint64_t*>(mapped);
    }
}

ShareMount::~ShareMount() {
    if (!folder_.empty()) {
        Unmount(mountPoint_, dir_ / "output");
    }
    if (counts_ != nullptr) {
        ::munmap(counts_, kShareCountsBytes);
    }
}

ShareCounts ShareMount::Counts() const {
    ShareCounts counts{};
    // The share process writes these counters at any moment, so each is read atomically. Without a
    // mapping every count reads as zero.
    for (std::size_t i = 0; counts_ != nullptr && i < kShareOpCount; ++i) {
        counts[i] = __atomic_load_n(&counts_[i], __ATOMIC_RELAXED);
    }
    return counts;
}

void ShareMount::ResetCounts() {
    for (std::size_t i = 0; counts_ != nullptr && i < kShareOpCount; ++i) {
        __atomic_store_n(&counts_[i], 0, __ATOMIC_RELAXED);
    }
}

SftpMount::SftpMount(unsigned delayUs) {
    source_ = dir_.MakeFolder("source");
    mountPoint_ = dir_.MakeFolder("mnt");
#ifdef DELAY_PIPE
    whyNot_ = FuseMissing();
    // The SFTP server program must be executable by this process, because the script below starts
    // it.
    if (whyNot_.empty() && !IsProgram(kSftpServer)) {
        whyNot_ = std::string(kSftpServer) + " is missing (package openssh-sftp-server)";
    }
    if (whyNot_.empty()) {
        // sshfs starts this in place of ssh, with ssh's arguments, which it does not need.
        const std::string link = dir_ / "slow-link";
        {
            // The inner braces close the stream before chmod, so the script is complete on disk.
            // With a delay of 200 it runs exec '<pipe>' 200 '<server>'.
            std::ofstream script(link);
            script << "#!/bin/sh\nexec '" << DELAY_PIPE << "' " << delayUs << " '" << kSftpServer
                   << "'\n";
        }
        ::chmod(link.c_str(), 0700);
        whyNot_ = RunForReason(
            {"sshfs", "-o", "ssh_command=" + link, "localhost:" + source_, mountPoint_},
            dir_ / "output");
    }
#else
    (void)delayUs;
    whyNot_ = "built without the delaying pipe";
#endif
    if (!whyNot_.empty()) {
        whyNot_ = "SFTP share: " + whyNot_;
        return;
    }
    folder_ = mountPoint_;
}

// Unmounts only if the constructor set folder_, which happens only after a successful mount.
SftpMount::~SftpMount() {
    if (!folder_.empty()) {
        Unmount(mountPoint_, dir_ / "output");
    }
}
