// What an update's signature vouches for: the file and version its trusted comment names.
#include <gtest/gtest.h>

#include "update/release_signature.h"

// Every case checks against the file name "Selvokari.exe", and the expected version is optional.
// An empty result means accepted, and any other result is the reason for refusal.
TEST(ReleaseSignature, TrustedCommentNamesFileAndVersion) {
    struct Case {
        const char* name;
        std::string comment;
        std::optional<std::string> version; // nothing: any version will do
        std::string why;                    // empty: accepted
    };
    // This one reason covers every comment that does not yield exactly one file field and one
    // version field: a field is missing or repeated, the fields are separated by blanks, or the
    // comment is empty.
    const std::string fileless = "the signature does not name one file and one version";
    // Fields are tab-separated key:value pairs in any order, and other keys such as timestamp are
    // ignored. The file name must match exactly, so "Selvokari.exe.old" fails, and an expected
    // empty version accepts an announced empty version.
    const std::vector<Case> cases = {
        {"as the script writes it", "timestamp:1765000000\tfile:Selvokari.exe\tversion:2.2.1.2",
         "2.2.1.2", ""},
        {"fields in another order", "version:2.2.1.2\tfile:Selvokari.exe", "2.2.1.2", ""},
        {"any version", "file:Selvokari.exe\tversion:2.2.1.0", std::nullopt, ""},
        {"empty version announced", "file:Selvokari.exe\tversion:", "", ""},
        {"older version", "timestamp:1\tfile:Selvokari.exe\tversion:2.2.1.0", "2.2.1.2",
         "the signature is for the version \"2.2.1.0\""},
        {"another file", "file:Updater.exe\tversion:2.2.1.2", "2.2.1.2",
         "the signature is for the file \"Updater.exe\""},
        {"a longer name", "file:Selvokari.exe.old\tversion:2.2.1.2", "2.2.1.2",
         "the signature is for the file \"Selvokari.exe.old\""},
        {"minisign's own comment", "timestamp:1765000000\tfile:Selvokari.exe\thashed", "2.2.1.2",
         fileless},
        {"no file", "version:2.2.1.2", "2.2.1.2", fileless},
        {"file named twice", "file:Selvokari.exe\tversion:2.2.1.2\tfile:Updater.exe", "2.2.1.2",
         fileless},
        {"version named twice", "file:Selvokari.exe\tversion:2.2.1.2\tversion:2.2.1.0", "2.2.1.2",
         fileless},
        {"blanks instead of tabs", "file:Selvokari.exe version:2.2.1.2", "2.2.1.2", fileless},
        {"empty", "", "2.2.1.2", fileless},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the reason string, not a yes/no, makes a refusal for the wrong reason fail
        // too.
        EXPECT_EQ(CheckSignedFor(c.comment, "Selvokari.exe", c.version), c.why);
    }
}

// The announced version is the text before the first CR or LF, so input that starts with a line
// break gives an empty version.
TEST(ReleaseSignature, AnnouncedVersionIsTheFirstLine) {
    EXPECT_EQ(AnnouncedVersion("2.2.1.2\r\nNeu: schneller\r\n"), "2.2.1.2");
    EXPECT_EQ(AnnouncedVersion("2.2.1.2\nNeu"), "2.2.1.2");
    EXPECT_EQ(AnnouncedVersion("2.2.1.2"), "2.2.1.2");
    EXPECT_EQ(AnnouncedVersion(""), "");
    EXPECT_EQ(AnnouncedVersion("\r\n2.2.1.2"), "");
}
