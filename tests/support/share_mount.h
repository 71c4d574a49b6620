// Slow shares mounted for a test or a benchmark in a temporary folder, on this one machine
// without a network or a server: the project's delaying FUSE pass-through, which behaves
// like a CIFS, NFS or exFAT/MTP share towards the no-replace flag and hard links and counts
// the operations it serves, and an SFTP share (sshfs and the system's SFTP server behind a
// delaying pipe). Folder() is empty when the share could not be mounted and WhyNot() says
// why. Unmounted again at the end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "support/share_counts.h"
#include "support/temp_dir.h"

// The kind's name for test labels ("CIFS-like", "NFS-like", "exFAT-like").
const char* ShareKindName(ShareKind kind);

// The operation's name for test messages ("link", "rename with flag", ...).
const char* ShareOpName(ShareOp op);

using ShareCounts = std::array<std::uint64_t, kShareOpCount>;

class ShareMount {
  public:
    // The pass-through of the kind, pausing `delayUs` microseconds per operation.
    explicit ShareMount(ShareKind kind, unsigned delayUs = 0);
    ~ShareMount();
    ShareMount(const ShareMount&) = delete;
    ShareMount& operator=(const ShareMount&) = delete;

    // The mounted folder with a trailing '/'; empty when nothing is mounted.
    const std::string& Folder() const { return folder_; }
    const std::string& WhyNot() const { return whyNot_; }
    // The folder behind the share, with a trailing '/': what is done there is not counted.
    const std::string& Source() const { return source_; }

    // The operations served since the mount or the last ResetCounts.
    ShareCounts Counts() const;
    std::uint64_t Count(ShareOp op) const { return Counts()[static_cast<std::size_t>(op)]; }
    void ResetCounts();

  private:
    TempDir dir_;
    std::string source_;
    std::string mountPoint_;
    std::string countsPath_;
    std::string folder_;
    std::string whyNot_;
    std::uint64_t* counts_ = nullptr;
};

class SftpMount {
  public:
    // sshfs with the SFTP server behind a pipe that holds each direction back `delayUs`
    // microseconds: a round trip takes twice that.
    explicit SftpMount(unsigned delayUs);
    ~SftpMount();
    SftpMount(const SftpMount&) = delete;
    SftpMount& operator=(const SftpMount&) = delete;

    const std::string& Folder() const { return folder_; }
    const std::string& WhyNot() const { return whyNot_; }
    const std::string& Source() const { return source_; }

  private:
    TempDir dir_;
    std::string source_;
    std::string mountPoint_;
    std::string folder_;
    std::string whyNot_;
};

// Where the system's SFTP server is.
inline constexpr const char* kSftpServer = "/usr/lib/openssh/sftp-server";
