// The trusted comment of an update's signatures: the file and the version it is for.
#include "update/release_signature.h"

namespace {
// The value of the field `name` of a comment; nothing when it is missing or there twice.
std::optional<std::string> FieldOf(std::string_view comment, std::string_view name) {
    // Every tab-separated field is scanned instead of stopping at the first match, so that a field
    // given twice is noticed. For example, "file:a\tfile:b" yields nothing rather than "a".
    std::optional<std::string> value;
    bool twice = false;
    std::string_view rest = comment;
    for (;;) {
        const auto end = rest.find(kSignedFieldSeparator);
        const std::string_view field = rest.substr(0, end);
        // A field matches only at its start. With the name "file:", "file:up.bin" gives "up.bin"
        // while "xfile:up.bin" does not match. An empty value after the name still counts as
        // present.
        if (field.starts_with(name)) {
            twice = twice || value.has_value();
            value = std::string(field.substr(name.size()));
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    if (twice) {
        return std::nullopt;
    }
    return value;
}
} // namespace

std::optional<SignedRelease> ParseReleaseComment(std::string_view trustedComment) {
    const auto file = FieldOf(trustedComment, kSignedFileField);
    const auto version = FieldOf(trustedComment, kSignedVersionField);
    if (!file || !version) {
        return std::nullopt;
    }
    return SignedRelease{*file, *version};
}

std::string CheckSignedFor(std::string_view trustedComment, std::string_view file,
                           const std::optional<std::string>& version) {
    const auto release = ParseReleaseComment(trustedComment);
    if (!release) {
        return "the signature does not name one file and one version";
    }
    if (release->file != file) {
        return "the signature is for the file \"" + release->file + "\"";
    }
    // With no version given, only the file is compared, so any version is accepted.
    if (version && release->version != *version) {
        return "the signature is for the version \"" + release->version + "\"";
    }
    return {};
}

std::string AnnouncedVersion(std::string_view versionFile) {
    // Without a newline the whole text is the line. Only one trailing CR is removed, and an empty
    // file gives an empty version.
    std::string_view line = versionFile.substr(0, versionFile.find('\n'));
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return std::string(line);
}
