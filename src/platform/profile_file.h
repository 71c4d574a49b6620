// Profile files ("INI" files): sections in brackets, key=value lines. Section and key names
// match without regard to letter case, and a value in matching quotes is read without them.
// A write changes exactly one key and keeps every other byte of the file (other sections,
// unknown keys, comments, the spelling of an existing header, the line ends). Files are read
// as UTF-8, or as Windows-1252 when they are not valid UTF-8, and written back in the
// encoding they were read in, as long as Windows-1252 can hold every character. Each write
// replaces the file atomically and durably, and never a file its user may not write.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of one profile file, parsed into lines; no file is touched here.
// A larger file is no settings file of ours: reading takes it as missing, writing refuses
// it.
inline constexpr std::size_t kMaxProfileFileBytes = 1024 * 1024;

class ProfileText {
  public:
    // The file's bytes; a file that is not valid UTF-8 is taken as Windows-1252.
    static ProfileText Parse(std::string_view bytes);

    // The trimmed value of the first matching key in the first section of that name, without
    // the double or single quotes it may stand in, or nothing when the section or the key is
    // missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Replaces the value of that key, or adds the key at the end of its section, or adds
    // the section (header spelt as given) with the key at the end of the text.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // The whole text, with each line's own line end: in Windows-1252 when the file was read
    // so, that code page holds every character it has now and the bytes cannot be mistaken
    // for UTF-8; else in UTF-8.
    std::string Serialize() const;

  private:
    struct Line {
        std::string text; // UTF-8, without its line end
        std::string end;  // "\r\n", "\n", "\r" or empty on the last line
    };
    enum class Kind { Other, Header, Key };
    struct Parsed {
        Kind kind = Kind::Other;
        std::string name; // section or key name, trimmed
        std::string value;
    };
    static Parsed ParseLine(std::string_view text);
    // The index of the first header of that section, or -1.
    long FindSection(std::string_view section) const;
    std::string NewLineEnd() const;

    std::string bom_;          // a UTF-8 byte order mark the file began with, kept as it was
    bool windows1252_ = false; // the bytes were read as Windows-1252
    std::vector<Line> lines_;
};

// Whole integers as profile values: "0x"/"0X" followed by at least one more character, or
// "$", starts a hexadecimal number (32 bits, so $FFFFFFFF is -1); anything else is decimal.
// Nothing for an empty value, a value that is no integer or one out of range.
std::optional<int> ParseProfileInteger(std::string_view value);

// The steps of replacing a file's content; tests hand in one that fails or records a step.
class FileReplaceSteps {
  public:
    virtual ~FileReplaceSteps() = default;
    // Each returns 0 or the error number.
    virtual int WriteAll(int fd, std::string_view bytes);
    virtual int Sync(int fd);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int SyncFolder(const std::string& folder);
};
FileReplaceSteps& SystemFileReplaceSteps();

// The whole file, read once; nothing when it is missing, cannot be read, is no plain file
// or is larger than kMaxProfileFileBytes.
std::optional<ProfileText> ReadProfileFile(const std::string& path);

// The value of a key in the file at path; nothing when the file cannot be read or has no
// such key.
std::optional<std::string> ReadProfileString(const std::string& path, std::string_view section,
                                             std::string_view key);
// The key as an integer; the fallback when it is missing, empty or no integer.
int ReadProfileInteger(const std::string& path, std::string_view section, std::string_view key,
                       int fallback);
// The same for a file read before.
int ProfileInteger(const ProfileText& profile, std::string_view section, std::string_view key,
                   int fallback);

// Writes one key. The folder is created when it is missing; the file is written beside
// itself under a temporary name, synced, renamed over the old one and the folder synced, so
// a crash or a full disk leaves either the old file or the new one. Returns 0 or the error
// number. A file that exists is left alone when it cannot be read, when its user may not
// write it (EACCES also for a file without any write permission, which is how a read-only
// file looks to root, whom no permission check stops) or when it is too large.
int WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                       std::string_view value, FileReplaceSteps& steps = SystemFileReplaceSteps());

// Removes the temporary files that writes of the file at path left beside it when they
// were cut short (the program killed, the machine down): only plain files of this user
// under the temporary names a write gives. Returns how many were removed.
int RemoveLeftoverTemporaries(const std::string& path);
