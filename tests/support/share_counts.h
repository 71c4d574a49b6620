// The operations the tests' slow share (tests/helpers/slow_share_fs.cpp) counts, and the
// layout of the file it counts them in: one unsigned 64-bit counter per operation, in this
// order, mapped into memory by the share and read by the tests at any moment.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ShareOp : std::size_t {
    Look,       // a look at an entry (the kernel's lookup and getattr)
    List,       // one reading of a folder's names
    RenameFlag, // a rename that asks for no-replace (or another flag)
    Rename,     // a plain rename
    Link,       // a hard link
    Unlink,     // a file removed
    Create,     // a file created
    Open,       // a file or folder opened
    Read,       // bytes read
    Write,      // bytes written
    Sync,       // a file or folder made durable
    Change,     // times, mode, owner or size changed
    Other,      // anything else: folders made or removed, links read, statfs, ...
    Count
};

inline constexpr std::size_t kShareOpCount = static_cast<std::size_t>(ShareOp::Count);
inline constexpr std::size_t kShareCountsBytes = kShareOpCount * sizeof(std::uint64_t);

// What the kinds of share do with the no-replace flag and with hard links.
enum class ShareKind {
    Cifs,  // takes the no-replace flag
    Nfs,   // refuses the flag (EINVAL), takes hard links: NFS, sshfs
    Exfat, // refuses the flag (EINVAL) and hard links (EPERM): exFAT, FAT, MTP through FUSE
};
