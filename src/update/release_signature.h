// What a signature of an update vouches for. The publishing script writes into each
// signature's trusted comment the file's name on the server and the version it belongs to,
// "timestamp:<seconds>\tfile:<name>\tversion:<version>", so that a signed file counts only
// under its own name and for its own version: an older program or the updater served in
// the program's place is refused although its signature is good.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The names of the trusted comment's fields, and their separator.
inline constexpr std::string_view kSignedFileField = "file:";
inline constexpr std::string_view kSignedVersionField = "version:";
inline constexpr char kSignedFieldSeparator = '\t';

struct SignedRelease {
    std::string file;
    std::string version;
};

// The file and version a trusted comment names; nothing when either is missing or named
// twice.
std::optional<SignedRelease> ParseReleaseComment(std::string_view trustedComment);

// Checks that a good signature's trusted comment names exactly `file` and, where one is
// given, `version`. Returns what is wrong, or an empty text.
std::string CheckSignedFor(std::string_view trustedComment, std::string_view file,
                           const std::optional<std::string>& version);

// The version a version file announces: its first line, without the line end.
std::string AnnouncedVersion(std::string_view versionFile);
