// Writing and reading the protocol file: blocks are only ever appended, each write goes
// to disk before we report success, and names are copied as the raw bytes they are.
#include "protocol/protocol_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/paths.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadingStart = "°°°  Protokoll  >  > > > > >>> ERSTELLT AM ";
constexpr std::string_view kHeadingTime = " UHRZEIT ";
// Second line of every rename block (61 characters, two blanks at the end).
constexpr std::string_view kSignatureLine =
    "°°°  Selvokari  Dateinamen-Editor  Morvelan  >>>  UMBENANNT  ";
// Second line of a rename-back block (77 characters, two blanks at the end).
constexpr std::string_view kRenameBackLine =
    "°°°  Selvokari  >  > > > > >>> ZURÜCK-BENENNEN  AUSGEFÜHRT  >>  Morvelan.KQ  ";
constexpr mode_t kProtocolMode = 0644;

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
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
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

Descriptor OpenOrThrow(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, kProtocolMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw IoError(errno);
    }
    return Descriptor(fd);
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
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

// Appends the block in one buffer, syncs and closes; any failure throws.
void AppendBlock(const std::string& path, int openFlags, const std::string& block) {
    Descriptor fd = OpenOrThrow(path, openFlags);
    WriteAll(fd.Get(), block);
    if (::fsync(fd.Get()) != 0) {
        throw IoError(errno);
    }
    fd.Close();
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

void WriteRenameProtocol(const std::string& folder, const std::vector<std::string>& rows,
                         Clock& clock) {
    std::string block;
    AppendLine(block, ProtocolHeading(clock));
    AppendLine(block, kSignatureLine);
    for (const std::string& row : rows) {
        AppendLine(block, row);
    }
    AppendBlock(folder + ProtocolFileName, O_WRONLY | O_APPEND | O_CREAT, block);
}

void AppendRenameBackBlock(const std::string& protocolPath, Clock& clock) {
    std::string block;
    AppendLine(block, ProtocolHeading(clock));
    AppendLine(block, kRenameBackLine);
    // No O_CREAT: a protocol that vanished meanwhile is a failure, not a new file.
    AppendBlock(protocolPath, O_WRONLY | O_APPEND, block);
}

std::vector<std::string> ReadProtocolLines(const std::string& protocolPath) {
    Descriptor fd = OpenOrThrow(protocolPath, O_RDONLY);
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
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
    fd.Close();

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
