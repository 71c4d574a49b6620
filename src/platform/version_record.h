// The program file's version record: the build embeds it in a section of its own in the
// program file (ELF), and ReadVersionRecord takes it back out of any given file.
#pragma once

#include <string>
#include <string_view>

// Name of the ELF section that holds the record ("readelf -p .morvelan.version FILE").
inline constexpr char kVersionRecordSection[] = ".morvelan.version";

// The record's values as UTF-8 texts; a key the file does not carry stays empty.
struct VersionRecord {
    std::string FileVersion{};
    std::string ProductName{};
    std::string LegalCopyright{};
    std::string OriginalFilename{};
    std::string InternalName{};
    std::string FileDescription{};
    std::string ProductVersion{};

    bool operator==(const VersionRecord&) const = default;
};

// The content of the record section: a heading, then one "Key=Value" per entry, each ended
// by a NUL byte. Anything else (no heading, unknown keys, padding) gives empty values or is
// skipped.
VersionRecord ParseVersionRecord(std::string_view section);

// The record of the program file at path (bytes). A file that cannot be read, is no ELF
// file, or has no record section gives an empty record; a damaged file never makes this
// read outside what the file holds.
VersionRecord ReadVersionRecord(const std::string& path);

// The section bytes this very program carries (what ReadVersionRecord finds in it).
std::string_view EmbeddedVersionRecord();

// The running program's real path (/proc/self/exe with links resolved); empty when the
// system does not tell.
std::string RunningProgramPath();
