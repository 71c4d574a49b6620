// Writing and reading the protocol file: blocks are only ever appended, each write goes
// to disk before we report success, and names are copied as the raw bytes they are.
#include "protocol/protocol_file.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/name_codec.h"
#include "platform/paths.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr mode_t kProtocolMode = 0644;
// 64 MiB hold the pairs of about a million files.
constexpr off_t kLargestProtocol = off_t{64} << 20;
constexpr char kProtocolTooLarge[] =
    "Das Protokoll ist größer als 64 MiB und wird nicht gelesen (kein Protokoll dieses "
    "Programms wird so groß)";
constexpr char kNotAFileStart[] = "Das Protokoll ";
constexpr char kNotAFileEnd[] =
    " ist keine gewöhnliche Datei (sondern eine Verknüpfung, ein Ordner, eine Pipe oder ein "
    "Gerät) und wird weder gelesen noch beschrieben";

// Closes the descriptor on every path; a failing close on the success path is reported
// by Close() itself.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    // Hands the descriptor over: this no longer closes it.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            throw IoError(errno);
        }
    }

  private:
    int fd_;
};

// Opens the protocol without following a link and without waiting on a FIFO or device,
// and makes sure it is a plain file before a byte goes through it.
Descriptor OpenProtocol(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kProtocolMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT) {
            RefuseProtocolThatIsNoFile(path); // a link, a folder, a FIFO without reader...
        }
        throw IoError(error);
    }
    Descriptor descriptor(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw IoError(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw ProtocolNotAFile(path);
    }
    return descriptor;
}

off_t FileSize(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw IoError(errno);
    }
    return st.st_size;
}

void WriteAll(FileSystem& fs, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = fs.WriteSome(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError(errno);
        }
        if (written == 0) {
            throw IoError(ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void AppendLine(std::string& out, std::string_view line) {
    out.append(line);
    out.append(kLineEnd);
}

// Throws a sync's failure. A sync the file system does not offer at all (some FUSE file
// systems for a folder) is skipped: nothing else would make the data more durable there.
void ThrowUnlessSynced(int error) {
    if (error != 0 && !NotOffered(error)) {
        throw IoError(error);
    }
}

// Appends the whole block and syncs it. When any part fails, the file is cut back to its
// length before the append, so it never ends in a partial line, and the failure is thrown.
void AppendAllOrNothing(FileSystem& fs, int fd, const std::string& block) {
    const off_t before = FileSize(fd);
    // A block a crash tore off mid-line is ended first, so the new heading is a line of its
    // own again.
    char last = '\n';
    const bool torn = before > 0 && ::pread(fd, &last, 1, before - 1) == 1 && last != '\n';
    try {
        if (torn) {
            WriteAll(fs, fd, kLineEnd);
        }
        WriteAll(fs, fd, block);
        ThrowUnlessSynced(fs.SyncFile(fd));
    } catch (const IoError&) {
        if (::ftruncate(fd, before) == 0) {
            fs.SyncFile(fd);
        }
        throw;
    }
}

// How often the protocol may be replaced or moved aside while we wait for its lock before
// we give up.
constexpr int kLockAttempts = 100;

// Takes the protocol lock on an open protocol and tells whether `path` still names that
// file, so that what goes through it lands in the folder's protocol. A file system that
// offers no locks leaves the file unlocked.
bool LockedAndStillNamed(int fd, const std::string& path) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat ours {};
    struct stat named {};
    return ::fstat(fd, &ours) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           ours.st_dev == named.st_dev && ours.st_ino == named.st_ino;
}

// Opens an existing protocol for appending, or creates it when there is none; `created`
// tells which. Locked, until the descriptor is closed.
Descriptor OpenOrCreateForAppend(const std::string& path, bool& created) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        std::optional<Descriptor> fd;
        try {
            created = false;
            // Read too, to see whether the last block ends its last line.
            fd.emplace(OpenProtocol(path, O_RDWR | O_APPEND));
        } catch (const IoError& error) {
            if (error.ErrorNumber() == EACCES) {
                fd.emplace(OpenProtocol(path, O_WRONLY | O_APPEND));
            } else if (error.ErrorNumber() != ENOENT) {
                throw;
            }
        }
        if (!fd) {
            try {
                created = true;
                fd.emplace(OpenProtocol(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL));
            } catch (const IoError& error) {
                if (error.ErrorNumber() != EEXIST) {
                    throw; // EEXIST: someone created it in between; append to theirs
                }
                continue;
            }
        }
        if (LockedAndStillNamed(fd->Get(), path)) {
            return std::move(*fd);
        }
    }
    throw IoError(EAGAIN);
}

// Every line of an open protocol, read from its start; a protocol larger than any run
// writes is refused before it fills the memory.
std::vector<std::string> LinesOf(int fd) {
    if (FileSize(fd) > kLargestProtocol) {
        throw Failure(kProtocolTooLarge);
    }
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(content.size()));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError(errno);
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start)); // last line without a line end
            break;
        }
        std::size_t lineEnd = end;
        if (lineEnd > start && content[lineEnd - 1] == '\r') {
            --lineEnd;
        }
        lines.push_back(content.substr(start, lineEnd - start));
        start = end + 1;
    }
    return lines;
}

// Removes the protocol this append created, if the name still belongs to that file.
void RemoveCreated(const std::string& path, const Descriptor& fd) {
    struct stat ours {};
    struct stat named {};
    if (::fstat(fd.Get(), &ours) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        ours.st_dev == named.st_dev && ours.st_ino == named.st_ino) {
        ::unlink(path.c_str());
    }
}

} // namespace

std::string ProtocolPath(const std::string& selectedPath) {
    return FolderOf(selectedPath) + ProtocolFileName;
}

std::string ProtocolHeading(Clock& clock) {
    const std::string date = clock.ShortDate();
    const std::string time = clock.LongTime();
    std::string heading(kHeadingStart);
    heading += date;
    heading += kHeadingTime;
    heading += time;
    return heading;
}

RunBlock WriteRenameProtocol(const std::string& folder, const std::vector<std::string>& rows,
                             Clock& clock, FileSystem& fs) {
    const std::string heading = ProtocolHeading(clock);
    std::size_t size = heading.size() + kSignatureLine.size() + 2 * kLineEnd.size();
    for (const std::string& row : rows) {
        size += row.size() + kLineEnd.size();
    }
    std::string block;
    block.reserve(size);
    AppendLine(block, heading);
    AppendLine(block, kSignatureLine);
    for (const std::string& row : rows) {
        AppendLine(block, row);
    }
    const std::string path = folder + ProtocolFileName;
    bool created = false;
    Descriptor fd = OpenOrCreateForAppend(path, created);
    try {
        if (created) {
            // The new file's name must be as durable as its content.
            ThrowUnlessSynced(fs.SyncFolder(Here(), folder));
        }
        AppendAllOrNothing(fs, fd.Get(), block);
        return RunBlock{path, FileSize(fd.Get()), {}};
    } catch (const Failure&) {
        if (created) {
            RemoveCreated(path, fd);
            fs.SyncFolder(Here(), folder);
        }
        throw;
    }
}

void JoinRunBlock(RunBlock& block, const std::vector<std::string>& rows, FileSystem& fs) {
    const ProtocolLock protocol(block.path);
    if (protocol.WriteRefusal() != 0) {
        throw IoError(protocol.WriteRefusal());
    }
    if (FileSize(protocol.Fd()) != block.end) {
        throw IoError(EBUSY);
    }
    std::string lines;
    for (const std::string& row : rows) {
        AppendLine(lines, row);
    }
    AppendAllOrNothing(fs, protocol.Fd(), lines);
    block.end = FileSize(protocol.Fd());
    block.joined.insert(block.joined.end(), rows.begin(), rows.end());
}

int JoinPassage(RunBlock& block, const std::string& oldName, const std::string& passage,
                const std::string& newName, FileSystem& fs) {
    try {
        JoinRunBlock(block, {oldName, passage, passage, newName}, fs);
    } catch (const IoError& error) {
        return error.ErrorNumber();
    } catch (const Failure&) {
        return EIO;
    }
    return 0;
}

void AppendRenameBackBlock(const std::string& protocolPath, Clock& clock, FileSystem& fs) {
    // No O_CREAT: a protocol that vanished meanwhile is a failure, not a new file.
    const ProtocolLock protocol(protocolPath);
    AppendRenameBackBlock(protocol, clock, fs);
}

void AppendRenameBackBlock(const ProtocolLock& protocol, Clock& clock, FileSystem& fs) {
    if (protocol.WriteRefusal() != 0) {
        throw IoError(protocol.WriteRefusal());
    }
    std::string block;
    AppendLine(block, ProtocolHeading(clock));
    AppendLine(block, RenameBackLine());
    AppendAllOrNothing(fs, protocol.Fd(), block);
}

ProtocolLock::ProtocolLock(const std::string& protocolPath) : path_(protocolPath) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        std::optional<Descriptor> fd;
        try {
            fd.emplace(OpenProtocol(path_, O_RDWR | O_APPEND));
        } catch (const IoError& error) {
            if (error.ErrorNumber() != EACCES) {
                throw;
            }
            fd.emplace(OpenProtocol(path_, O_RDONLY)); // an append says why it cannot write
            writeRefusal_ = EACCES;
        }
        if (LockedAndStillNamed(fd->Get(), path_)) {
            fd_ = fd->Release();
            return;
        }
    }
    throw IoError(EAGAIN);
}

ProtocolLock::~ProtocolLock() {
    ::close(fd_); // and with it the lock
}

std::vector<std::string> ReadProtocolLines(const ProtocolLock& protocol) {
    return LinesOf(protocol.Fd());
}

std::vector<std::string> ReadProtocolLines(const std::string& protocolPath) {
    Descriptor fd = OpenProtocol(protocolPath, O_RDONLY);
    std::vector<std::string> lines = LinesOf(fd.Get());
    fd.Close();
    return lines;
}

bool ProtocolChangedSince(const std::string& protocolPath, const std::vector<std::string>& shown,
                          FileSystem& fs) {
    return IsFile(fs, Here(), protocolPath) && ReadProtocolLines(protocolPath) != shown;
}

void RefuseProtocolThatIsNoFile(const std::string& protocolPath) {
    struct stat st {};
    if (::lstat(protocolPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        throw ProtocolNotAFile(protocolPath);
    }
}

ProtocolNotAFile::ProtocolNotAFile(const std::string& path)
    : Failure(std::string(kNotAFileStart) + path + kNotAFileEnd), path_(path) {}
