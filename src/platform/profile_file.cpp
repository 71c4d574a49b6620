// Profile files: parsing, one-key writes that keep the rest of the file, and the atomic
// replacement of the file on disk.
#include "platform/profile_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/name_codec.h"

namespace {
const std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// A write's temporary file is the file's name followed by this and six random letters or
// digits; the name tells a leftover of ours from the user's own files beside it.
const std::string_view kTemporaryNameMark = ".tmp-";
const char* const kTemporaryNameRandom = "XXXXXX";
constexpr std::size_t kTemporaryNameRandomLength = 6;
constexpr mode_t kAnyWritePermission = 0222;
constexpr mode_t kNewFolderMode = 0700;
constexpr mode_t kNewFileMode = 0666;

// Windows-1252 bytes 0x80 to 0x9F; the five unassigned ones stand for the C1 control of
// the same number, as Windows decodes them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsValidUtf8(std::string_view bytes) {
    // The codec turns every byte outside valid UTF-8 into a stand-in U+DC80..U+DCFF, which
    // valid UTF-8 can never hold itself.
    for (char32_t c : DecodeName(bytes)) {
        if (c >= 0xDC80 && c <= 0xDCFF) {
            return false;
        }
    }
    return true;
}

// The Windows-1252 byte of a character, or nothing where the code page has none.
std::optional<char> Cp1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    for (std::size_t i = 0; i < std::size(kCp1252High); ++i) {
        if (kCp1252High[i] == c) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

// UTF-8 text in Windows-1252, or nothing when a character has no byte there.
std::optional<std::string> Utf8ToCp1252(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (char32_t c : DecodeName(text)) {
        const std::optional<char> byte = Cp1252Byte(c);
        if (!byte) {
            return std::nullopt;
        }
        bytes.push_back(*byte);
    }
    return bytes;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        text.push_back(b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : char32_t(b));
    }
    return EncodeName(text);
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Names match without regard to letter case, per code point.
bool SameName(std::string_view a, std::string_view b) {
    return UpperSimple(DecodeName(a)) == UpperSimple(DecodeName(b));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<int> ParseHex(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(digit);
        if (value > UINT32_MAX) {
            return std::nullopt;
        }
    }
    // 32 bits as the toolkit keeps them: $FFFFFFFF is -1.
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

std::optional<int> ParseDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > std::int64_t(INT_MAX) + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > INT_MAX || value < INT_MIN) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

enum class Access { Read, ReadForReplacing };

// A whole file's bytes; 0 or the error number. Only plain files up to the size limit are
// read, and a FIFO or device put in the file's place cannot block the program. A file read
// for replacing must be one its user may write: the system's own check decides (ACLs, a
// read-only mount), and a file without any write permission counts as read-only for root too.
int ReadFileBytes(const std::string& path, std::string& bytes, Access access) {
    const int mode = access == Access::Read ? O_RDONLY : O_RDWR;
    const int fd = ::open(path.c_str(), mode | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    if (access == Access::ReadForReplacing && (info.st_mode & kAnyWritePermission) == 0) {
        ::close(fd);
        return EACCES;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxProfileFileBytes) {
        ::close(fd);
        return EFBIG;
    }
    bytes.clear();
    char buffer[65536];
    for (;;) {
        if (bytes.size() > kMaxProfileFileBytes) { // grown since it was measured
            ::close(fd);
            return EFBIG;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int err = errno;
            ::close(fd);
            return err;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return 0;
}

// Creates the folder and its missing parents.
int MakeFolders(const std::string& folder) {
    if (folder.empty()) {
        return 0;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    }
    const auto slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        if (const int err = MakeFolders(folder.substr(0, slash)); err != 0) {
            return err;
        }
    }
    if (::mkdir(folder.c_str(), kNewFolderMode) != 0 && errno != EEXIST) {
        return errno;
    }
    return 0;
}

// The file a write goes to: the target of a link, so that a linked settings file stays
// linked.
std::string WriteTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            std::string target = resolved;
            std::free(resolved);
            return target;
        }
    }
    return path;
}

std::string FolderPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BarePart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One of the names a write of the file gives its temporary file.
bool IsTemporaryName(std::string_view entry, std::string_view file) {
    if (entry.size() != file.size() + kTemporaryNameMark.size() + kTemporaryNameRandomLength ||
        entry.substr(0, file.size()) != file ||
        entry.substr(file.size(), kTemporaryNameMark.size()) != kTemporaryNameMark) {
        return false;
    }
    for (char c : entry.substr(file.size() + kTemporaryNameMark.size())) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) {
            return false;
        }
    }
    return true;
}

// A value in matching quotes, which reading takes off.
bool IsQuoted(std::string_view value) {
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

// What may be written: no line breaks or NUL anywhere, a key that reads back as itself.
bool Writable(std::string_view section, std::string_view key, std::string_view value) {
    for (std::string_view part : {section, key, value}) {
        if (part.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
            Trim(part) != part) {
            return false;
        }
    }
    if (IsQuoted(value)) {
        return false;
    }
    return !section.empty() && section.find(']') == std::string_view::npos && !key.empty() &&
           key.find('=') == std::string_view::npos && key[0] != '[' && key[0] != ';';
}

// The permissions a replaced file keeps, or those of a new file under the umask.
mode_t ModeFor(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        return info.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return kNewFileMode & ~mask;
}
} // namespace

ProfileText ProfileText::Parse(std::string_view bytes) {
    ProfileText profile;
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        profile.bom_ = std::string(kUtf8Bom);
        bytes.remove_prefix(kUtf8Bom.size());
    }
    profile.windows1252_ = !IsValidUtf8(bytes);
    const std::string text = profile.windows1252_ ? Cp1252ToUtf8(bytes) : std::string(bytes);
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            profile.lines_.push_back({text.substr(start), {}});
            break;
        }
        const std::size_t endLength =
            text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
        profile.lines_.push_back({text.substr(start, end - start), text.substr(end, endLength)});
        start = end + endLength;
    }
    return profile;
}

ProfileText::Parsed ProfileText::ParseLine(std::string_view text) {
    const std::string_view line = Trim(text);
    if (line.empty() || line[0] == ';') {
        return {};
    }
    if (line[0] == '[') {
        const auto close = line.find(']');
        const std::string_view name =
            close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
        return {Kind::Header, std::string(Trim(name)), {}};
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {Kind::Key, std::string(line), {}};
    }
    const std::string_view name = Trim(line.substr(0, equals));
    if (name.empty()) {
        return {};
    }
    return {Kind::Key, std::string(name), std::string(Trim(line.substr(equals + 1)))};
}

long ProfileText::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Parsed parsed = ParseLine(lines_[i].text);
        if (parsed.kind == Kind::Header && SameName(parsed.name, section)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

std::optional<std::string> ProfileText::Get(std::string_view section, std::string_view key) const {
    const long header = FindSection(section);
    if (header < 0) {
        return std::nullopt;
    }
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines_.size(); ++i) {
        const Parsed parsed = ParseLine(lines_[i].text);
        if (parsed.kind == Kind::Header) {
            break;
        }
        if (parsed.kind == Kind::Key && SameName(parsed.name, key)) {
            if (IsQuoted(parsed.value)) {
                return parsed.value.substr(1, parsed.value.size() - 2);
            }
            return parsed.value;
        }
    }
    return std::nullopt;
}

std::string ProfileText::NewLineEnd() const {
    for (const Line& line : lines_) {
        if (!line.end.empty()) {
            return line.end;
        }
    }
    return "\n";
}

void ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string end = NewLineEnd();
    const long header = FindSection(section);
    if (header >= 0) {
        std::size_t insertAfter = static_cast<std::size_t>(header);
        for (std::size_t i = insertAfter + 1; i < lines_.size(); ++i) {
            const Parsed parsed = ParseLine(lines_[i].text);
            if (parsed.kind == Kind::Header) {
                break;
            }
            if (parsed.kind == Kind::Key) {
                if (SameName(parsed.name, key)) {
                    // The key keeps its spelling and its line end; only the value changes.
                    lines_[i].text = parsed.name + "=" + std::string(value);
                    return;
                }
                insertAfter = i;
            }
        }
        if (lines_[insertAfter].end.empty()) {
            lines_[insertAfter].end = end;
        }
        lines_.insert(lines_.begin() + static_cast<long>(insertAfter) + 1,
                      Line{std::string(key) + "=" + std::string(value), end});
        return;
    }
    bool hasContent = false;
    for (const Line& line : lines_) {
        hasContent = hasContent || !Trim(line.text).empty();
    }
    if (!lines_.empty() && lines_.back().end.empty()) {
        lines_.back().end = end;
    }
    if (hasContent) {
        lines_.push_back({{}, end});
    }
    lines_.push_back({"[" + std::string(section) + "]", end});
    lines_.push_back({std::string(key) + "=" + std::string(value), end});
}

std::string ProfileText::Serialize() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.text;
        text += line.end;
    }
    // Bytes that would read as UTF-8 are written as UTF-8, so that no other value changes its
    // meaning when the only bytes outside UTF-8 were in the value just replaced.
    if (windows1252_) {
        if (std::optional<std::string> bytes = Utf8ToCp1252(text); bytes && !IsValidUtf8(*bytes)) {
            return bom_ + *bytes;
        }
    }
    return bom_ + text;
}

std::optional<int> ParseProfileInteger(std::string_view value) {
    if (!value.empty() && value[0] == '$') {
        return ParseHex(value.substr(1));
    }
    if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        return ParseHex(value.substr(2));
    }
    return ParseDecimal(value);
}

int FileReplaceSteps::WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int FileReplaceSteps::Sync(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

int FileReplaceSteps::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileReplaceSteps::SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; the rename itself has been done.
    if (err == EINVAL || err == ENOTSUP) {
        err = 0;
    }
    return err;
}

FileReplaceSteps& SystemFileReplaceSteps() {
    static FileReplaceSteps steps;
    return steps;
}

std::optional<ProfileText> ReadProfileFile(const std::string& path) {
    std::string bytes;
    if (ReadFileBytes(path, bytes, Access::Read) != 0) {
        return std::nullopt;
    }
    return ProfileText::Parse(bytes);
}

std::optional<std::string> ReadProfileString(const std::string& path, std::string_view section,
                                             std::string_view key) {
    const std::optional<ProfileText> profile = ReadProfileFile(path);
    if (!profile) {
        return std::nullopt;
    }
    return profile->Get(section, key);
}

int ProfileInteger(const ProfileText& profile, std::string_view section, std::string_view key,
                   int fallback) {
    const std::optional<std::string> value = profile.Get(section, key);
    if (!value) {
        return fallback;
    }
    return ParseProfileInteger(*value).value_or(fallback);
}

int ReadProfileInteger(const std::string& path, std::string_view section, std::string_view key,
                       int fallback) {
    const std::optional<ProfileText> profile = ReadProfileFile(path);
    return profile ? ProfileInteger(*profile, section, key, fallback) : fallback;
}

int WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                       std::string_view value, FileReplaceSteps& steps) {
    if (!Writable(section, key, value)) {
        return EINVAL;
    }
    const std::string target = WriteTarget(path);
    std::string bytes;
    if (const int err = ReadFileBytes(target, bytes, Access::ReadForReplacing);
        err != 0 && err != ENOENT) {
        return err;
    }
    ProfileText profile = ProfileText::Parse(bytes);
    profile.Set(section, key, value);
    const std::string content = profile.Serialize();

    const std::string folder = FolderPart(target);
    if (const int err = MakeFolders(folder); err != 0) {
        return err;
    }
    std::string temporary = target + std::string(kTemporaryNameMark) + kTemporaryNameRandom;
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int err = ::fchmod(fd, ModeFor(target)) == 0 ? 0 : errno;
    if (err == 0) {
        err = steps.WriteAll(fd, content);
    }
    if (err == 0) {
        err = steps.Sync(fd);
    }
    if (::close(fd) != 0 && err == 0) {
        err = errno;
    }
    if (err == 0) {
        err = steps.Rename(temporary, target);
    }
    if (err != 0) {
        ::unlink(temporary.c_str());
        return err;
    }
    return steps.SyncFolder(folder);
}

int RemoveLeftoverTemporaries(const std::string& path) {
    const std::string target = WriteTarget(path);
    const std::string file = BarePart(target);
    DIR* folder = ::opendir(FolderPart(target).c_str());
    if (folder == nullptr) {
        return 0;
    }
    const int folderFd = ::dirfd(folder);
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (!IsTemporaryName(entry->d_name, file)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::unlinkat(folderFd, entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(folder);
    return removed;
}
