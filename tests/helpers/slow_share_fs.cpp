// A slow share for the tests and benchmarks: a FUSE file system that passes every operation
// on to a source folder, after a pause per operation (a round trip), behaving like one of the
// kinds of network share or phone towards the no-replace flag and hard links, and counting
// the operations it serves in a file the tests read.
//
//   slow_share_fs SOURCE MOUNTPOINT -o kind=cifs|nfs|exfat,delay_us=N,counts=FILE [-f] [-s]
//
// cifs   takes the kernel's no-replace flag
// nfs    refuses the flag with EINVAL and takes hard links (also sshfs)
// exfat  refuses the flag with EINVAL and hard links with EPERM (also FAT, MTP through FUSE)
//
// The kernel keeps no entries or attributes (every look is a round trip, as on a share
// without caching), and the file numbers of the source are passed through. COUNTS is made
// kShareCountsBytes long and counted into (share_counts.h). Without -f the program returns
// once the share is mounted; unmounting ends it.
#define FUSE_USE_VERSION 35

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "support/share_counts.h"

namespace {

// fuse_opt_parse fills kind, delayUs and counts from the -o options through the offsets in
// kOptionSpec, and TakeSource fills source. A kind left null keeps ShareKind::Cifs.
struct Options {
    const char* kind = nullptr;
    unsigned delayUs = 0;
    const char* counts = nullptr;
    const char* source = nullptr;
};

Options options;
ShareKind kind = ShareKind::Cifs;
// Opened once in main; every callback resolves its path against this descriptor with the *at
// calls.
int sourceFd = -1;
// Stays null without counts=, and then Serve counts nothing.
std::uint64_t* counters = nullptr;

// The path FUSE gives ("/a/b") relative to the source folder ("a/b", "." for the root).
const char* Rel(const char* path) {
    // Strips every leading slash: "/a/b" gives "a/b", and "/" gives ".".
    while (*path == '/') {
        ++path;
    }
    return *path == '\0' ? "." : path;
}

// One operation served: counted, then the pause a round trip takes.
void Serve(ShareOp op) {
    // FUSE may serve operations on several threads unless -s is given. A relaxed atomic add keeps
    // the totals right, and the ShareOp value is the index.
    if (counters != nullptr) {
        __atomic_fetch_add(&counters[static_cast<std::size_t>(op)], 1, __ATOMIC_RELAXED);
    }
    // Splits the delay into seconds and nanoseconds: 1500000 gives 1 s and 500000000 ns.
    // clock_nanosleep returns EINTR directly and writes the time left back into pause, so the loop
    // sleeps only the remainder.
    if (options.delayUs > 0) {
        timespec pause{static_cast<time_t>(options.delayUs / 1000000),
                       static_cast<long>(options.delayUs % 1000000) * 1000};
        while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, &pause) == EINTR) {
        }
    }
}

// Turns the -1/errno convention of the system calls into FUSE's negative error codes. Any other
// result becomes 0.
int Result(int result) {
    return result < 0 ? -errno : 0;
}

// use_ino passes the source's inode numbers through. Zero timeouts make the kernel ask again on
// every lookup, so each look is a counted round trip. hard_remove removes an unlinked file at once
// instead of hiding it while it is still open.
void* Init(fuse_conn_info*, fuse_config* config) {
    config->use_ino = 1;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->hard_remove = 1;
    return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi) {
    Serve(ShareOp::Look);
    // With an open handle, fstat on it works even after the name was unlinked or renamed.
    if (fi != nullptr) {
        return Result(::fstat(static_cast<int>(fi->fh), st));
    }
    return Result(::fstatat(sourceFd, Rel(path), st, AT_SYMLINK_NOFOLLOW));
}

int Access(const char* path, int mask) {
    Serve(ShareOp::Look);
    return Result(::faccessat(sourceFd, Rel(path), mask, AT_SYMLINK_NOFOLLOW));
}

int ReadLink(const char* path, char* buf, size_t size) {
    Serve(ShareOp::Other);
    // Reads at most size-1 bytes so the terminating zero fits; readlinkat does not write one
    // itself.
    const ssize_t n = ::readlinkat(sourceFd, Rel(path), buf, size - 1);
    if (n < 0) {
        return -errno;
    }
    buf[n] = '\0';
    return 0;
}

int OpenDir(const char* path, fuse_file_info* fi) {
    Serve(ShareOp::Open);
    const int fd = ::openat(sourceFd, Rel(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -errno;
    }
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

// Works on a dup of the handle because closedir closes the descriptor it wraps; the handle stays
// open for ReleaseDir. The dup shares the directory position, so rewinddir makes every call list
// from the start. The offset argument is ignored, and the loop stops once fill reports the buffer
// full.
int ReadDir(const char*, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info* fi,
            fuse_readdir_flags) {
    Serve(ShareOp::List);
    const int fd = ::dup(static_cast<int>(fi->fh));
    DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
    if (listing == nullptr) {
        return -errno;
    }
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (fill(buf, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) {
            break;
        }
    }
    ::closedir(listing);
    return 0;
}

// Closing is neither counted nor delayed, and the same holds for Release.
int ReleaseDir(const char*, fuse_file_info* fi) {
    ::close(static_cast<int>(fi->fh));
    return 0;
}

int MakeDir(const char* path, mode_t mode) {
    Serve(ShareOp::Other);
    return Result(::mkdirat(sourceFd, Rel(path), mode));
}

int RemoveDir(const char* path) {
    Serve(ShareOp::Other);
    return Result(::unlinkat(sourceFd, Rel(path), AT_REMOVEDIR));
}

int Unlink(const char* path) {
    Serve(ShareOp::Unlink);
    return Result(::unlinkat(sourceFd, Rel(path), 0));
}

int Symlink(const char* target, const char* path) {
    Serve(ShareOp::Other);
    // The exfat kind refuses symlinks with EPERM, as it does hard links.
    if (kind == ShareKind::Exfat) {
        return -EPERM;
    }
    return Result(::symlinkat(target, sourceFd, Rel(path)));
}

int Rename(const char* from, const char* to, unsigned int flags) {
    // Any nonzero flags are counted as RenameFlag, apart from plain renames, and they are counted
    // even when refused. Only the cifs kind passes them on to renameat2.
    if (flags != 0) {
        Serve(ShareOp::RenameFlag);
        if (kind != ShareKind::Cifs) {
            return -EINVAL;
        }
        return Result(::renameat2(sourceFd, Rel(from), sourceFd, Rel(to), flags));
    }
    Serve(ShareOp::Rename);
    return Result(::renameat(sourceFd, Rel(from), sourceFd, Rel(to)));
}

int Link(const char* from, const char* to) {
    Serve(ShareOp::Link);
    // The attempt is counted before the refusal, so the tests see that a hard link was tried.
    if (kind == ShareKind::Exfat) {
        return -EPERM;
    }
    return Result(::linkat(sourceFd, Rel(from), sourceFd, Rel(to), 0));
}

int Chmod(const char* path, mode_t mode, fuse_file_info* fi) {
    Serve(ShareOp::Change);
    if (fi != nullptr) {
        return Result(::fchmod(static_cast<int>(fi->fh), mode));
    }
    return Result(::fchmodat(sourceFd, Rel(path), mode, 0));
}

int Chown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
    Serve(ShareOp::Change);
    if (fi != nullptr) {
        return Result(::fchown(static_cast<int>(fi->fh), uid, gid));
    }
    return Result(::fchownat(sourceFd, Rel(path), uid, gid, AT_SYMLINK_NOFOLLOW));
}

int Truncate(const char* path, off_t size, fuse_file_info* fi) {
    Serve(ShareOp::Change);
    if (fi != nullptr) {
        return Result(::ftruncate(static_cast<int>(fi->fh), size));
    }
    // Without a handle, the file is opened only for the truncate and closed at once. O_NOFOLLOW
    // makes a symlink fail rather than truncating its target.
    const int fd = ::openat(sourceFd, Rel(path), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return -errno;
    }
    const int result = Result(::ftruncate(fd, size));
    ::close(fd);
    return result;
}

int SetTimes(const char* path, const timespec times[2], fuse_file_info* fi) {
    Serve(ShareOp::Change);
    if (fi != nullptr) {
        return Result(::futimens(static_cast<int>(fi->fh), times));
    }
    return Result(::utimensat(sourceFd, Rel(path), times, AT_SYMLINK_NOFOLLOW));
}

int Create(const char* path, mode_t mode, fuse_file_info* fi) {
    Serve(ShareOp::Create);
    // Keeps the caller's open flags and adds O_CREAT. The descriptor becomes the handle that Read,
    // Write, Fsync and Release use.
    const int fd = ::openat(sourceFd, Rel(path), fi->flags | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0) {
        return -errno;
    }
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int Open(const char* path, fuse_file_info* fi) {
    Serve(ShareOp::Open);
    // O_CREAT is masked off so Open never creates a file; creation goes through Create alone.
    const int fd = ::openat(sourceFd, Rel(path), (fi->flags & ~O_CREAT) | O_CLOEXEC);
    if (fd < 0) {
        return -errno;
    }
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int Read(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    Serve(ShareOp::Read);
    const ssize_t n = ::pread(static_cast<int>(fi->fh), buf, size, offset);
    // Returns the byte count, which is short at end of file, or a negative error.
    return n < 0 ? -errno : static_cast<int>(n);
}

int Write(const char*, const char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    Serve(ShareOp::Write);
    const ssize_t n = ::pwrite(static_cast<int>(fi->fh), buf, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int StatFs(const char*, struct statvfs* st) {
    Serve(ShareOp::Other);
    return Result(::fstatvfs(sourceFd, st));
}

int Release(const char*, fuse_file_info* fi) {
    ::close(static_cast<int>(fi->fh));
    return 0;
}

int Fsync(const char*, int dataOnly, fuse_file_info* fi) {
    Serve(ShareOp::Sync);
    const int fd = static_cast<int>(fi->fh);
    // A nonzero dataOnly selects fdatasync, which skips metadata that reading the data does not
    // need.
    return Result(dataOnly != 0 ? ::fdatasync(fd) : ::fsync(fd));
}

int FsyncDir(const char*, int, fuse_file_info* fi) {
    Serve(ShareOp::Sync);
    return Result(::fsync(static_cast<int>(fi->fh)));
}

fuse_operations Operations() {
    // Value-initialized, so every callback not set below stays null.
    fuse_operations ops{};
    ops.init = Init;
    ops.getattr = GetAttr;
    ops.access = Access;
    ops.readlink = ReadLink;
    ops.opendir = OpenDir;
    ops.readdir = ReadDir;
    ops.releasedir = ReleaseDir;
    ops.mkdir = MakeDir;
    ops.rmdir = RemoveDir;
    ops.unlink = Unlink;
    ops.symlink = Symlink;
    ops.rename = Rename;
    ops.link = Link;
    ops.chmod = Chmod;
    ops.chown = Chown;
    ops.truncate = Truncate;
    ops.utimens = SetTimes;
    ops.create = Create;
    ops.open = Open;
    ops.read = Read;
    ops.write = Write;
    ops.statfs = StatFs;
    ops.release = Release;
    ops.fsync = Fsync;
    ops.fsyncdir = FsyncDir;
    return ops;
}

// Each pattern stores its value at the offset of its field in Options. fuse_opt_parse takes
// matched options out of the arguments, so fuse_main never sees them.
const fuse_opt kOptionSpec[] = {
    {"kind=%s", offsetof(Options, kind), 0},
    {"delay_us=%u", offsetof(Options, delayUs), 0},
    {"counts=%s", offsetof(Options, counts), 0},
    FUSE_OPT_END,
};

// Takes the first argument that is no option as the source folder.
int TakeSource(void* data, const char* arg, int key, fuse_args*) {
    auto* parsed = static_cast<Options*>(data);
    // Returning 0 drops the argument from what fuse_main gets; returning 1 keeps it. Only the
    // first non-option is taken, so the second one, the mountpoint, reaches fuse_main.
    if (key == FUSE_OPT_KEY_NONOPT && parsed->source == nullptr) {
        parsed->source = arg;
        return 0;
    }
    return 1;
}

// Sets the global kind. An unknown name returns false and leaves kind as it was.
bool ParseKind(std::string_view name) {
    if (name == "cifs") {
        kind = ShareKind::Cifs;
    } else if (name == "nfs") {
        kind = ShareKind::Nfs;
    } else if (name == "exfat") {
        kind = ShareKind::Exfat;
    } else {
        return false;
    }
    return true;
}

bool MapCounts(const char* path) {
    const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Creates the file if it is missing and sizes it to kShareCountsBytes. Bytes added by
    // ftruncate read as zero, so the counters of a new file start at 0.
    if (fd < 0 || ::ftruncate(fd, kShareCountsBytes) != 0) {
        return false;
    }
    // MAP_SHARED makes every increment visible to the tests reading the file, and the mapping
    // outlives the closed descriptor.
    void* mapped = ::mmap(nullptr, kShareCountsBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) {
        return false;
    }
    counters = static_cast<std::uint64_t*>(mapped);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    fuse_args args = FUSE_ARGS_INIT(argc, argv);
    if (fuse_opt_parse(&args, &options, kOptionSpec, TakeSource) != 0 ||
        options.source == nullptr) {
        std::fprintf(stderr, "usage: slow_share_fs SOURCE MOUNTPOINT -o kind=cifs|nfs|exfat,"
                             "delay_us=N,counts=FILE\n");
        return 2;
    }
    if (options.kind != nullptr && !ParseKind(options.kind)) {
        std::fprintf(stderr, "slow_share_fs: unknown kind %s\n", options.kind);
        return 2;
    }
    // The source descriptor and the counts mapping are set up before fuse_main, which forks into
    // the background without -f. Both carry over to that process.
    sourceFd = ::open(options.source, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sourceFd < 0) {
        std::fprintf(stderr, "slow_share_fs: %s: %s\n", options.source, std::strerror(errno));
        return 2;
    }
    if (options.counts != nullptr && !MapCounts(options.counts)) {
        std::fprintf(stderr, "slow_share_fs: %s: %s\n", options.counts, std::strerror(errno));
        return 2;
    }
    const fuse_operations ops = Operations();
    const int status = fuse_main(args.argc, args.argv, &ops, nullptr);
    fuse_opt_free_args(&args);
    return status;
}
