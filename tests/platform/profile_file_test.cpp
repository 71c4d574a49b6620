// Profile files: reading with names in any letter case, integers, one-key writes that keep
// the rest of the file byte for byte, the Windows-1252 fallback and the atomic replacement.
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

struct ReadCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    std::optional<std::string> text; // nothing: missing
    int integer;                     // with 7 as the fallback
};

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FindsTheValue) {
    const ReadCase& c = GetParam();
    const ProfileText profile = ProfileText::Parse(c.file);
    EXPECT_EQ(profile.Get(c.section, c.key), c.text);
    EXPECT_EQ(ParseProfileInteger(c.text.value_or("")).value_or(7), c.integer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(
        ReadCase{"exact", "[Section]\nColor=255\n", "Section", "Color", "255", 255},
        ReadCase{"section_any_case", "[rebox]\r\nColorBox=255\r\n", "Rebox", "ColorBox", "255",
                 255},
        ReadCase{"section_written_other_case", "[ReBox]\nName=Arial\n", "REBOX", "Name", "Arial",
                 7},
        ReadCase{"key_any_case", "[Section]\ncolorbox=12\n", "Section", "ColorBox", "12", 12},
        ReadCase{"blanks_trimmed", "  [ Section ]  \n  Size =  12  \n", "Section", "Size", "12",
                 12},
        ReadCase{"hex_0x", "[S]\nColor=0xFF\n", "S", "Color", "0xFF", 255},
        ReadCase{"hex_0X_upper", "[S]\nColor=0X00ff00\n", "S", "Color", "0X00ff00", 65280},
        ReadCase{"hex_dollar", "[S]\nColor=$FF00\n", "S", "Color", "$FF00", 65280},
        ReadCase{"hex_32_bits", "[S]\nColor=$FFFFFFFF\n", "S", "Color", "$FFFFFFFF", -1},
        ReadCase{"hex_too_long", "[S]\nColor=$1FFFFFFFF\n", "S", "Color", "$1FFFFFFFF", 7},
        ReadCase{"0x_alone_is_no_number", "[S]\nColor=0x\n", "S", "Color", "0x", 7},
        ReadCase{"dollar_alone", "[S]\nColor=$\n", "S", "Color", "$", 7},
        ReadCase{"negative", "[S]\nHoch=-11\n", "S", "Hoch", "-11", -11},
        ReadCase{"int_min", "[S]\nHoch=-2147483648\n", "S", "Hoch", "-2147483648", INT_MIN},
        ReadCase{"out_of_range", "[S]\nHoch=2147483648\n", "S", "Hoch", "2147483648", 7},
        ReadCase{"no_integer", "[S]\nColor=abc\n", "S", "Color", "abc", 7},
        ReadCase{"trailing_junk", "[S]\nSize=12pt\n", "S", "Size", "12pt", 7},
        ReadCase{"empty_value", "[Section]\nName=\n", "Section", "Name", "", 7},
        ReadCase{"missing_key", "[Section]\nName=Arial\n", "Section", "Color", std::nullopt, 7},
        ReadCase{"key_in_other_section", "[ReBox]\nSize=9\n[Section]\nName=x\n", "Section", "Size",
                 std::nullopt, 7},
        ReadCase{"missing_section", "[ReBox]\nSize=9\n", "Section", "Size", std::nullopt, 7},
        ReadCase{"empty_file", "", "Section", "Size", std::nullopt, 7},
        ReadCase{"comment_is_no_key", "[S]\n;Size=9\n", "S", "Size", std::nullopt, 7},
        ReadCase{"key_before_any_section", "Size=9\n[S]\n", "S", "Size", std::nullopt, 7},
        ReadCase{"first_of_two", "[S]\nSize=9\nsize=10\n", "S", "Size", "9", 9},
        ReadCase{"lone_cr_ends_lines", "[S]\rSize=9\r", "S", "Size", "9", 9},
        ReadCase{"utf8_bom",
                 "\xEF\xBB\xBF[S]\nName=B\xC3\xBC"
                 "cher\n",
                 "S", "Name",
                 "B\xC3\xBC"
                 "cher",
                 7},
        ReadCase{"windows_1252_umlaut",
                 "[S]\nName=Schrift f\xFCr B\xFC"
                 "cher \x80\n",
                 "S", "Name",
                 "Schrift f\xC3\xBCr B\xC3\xBC"
                 "cher \xE2\x82\xAC",
                 7},
        ReadCase{"umlaut_in_section_name_any_case", "[\xC3\x84rger]\nk=1\n", "\xC3\xA4RGER", "K",
                 "1", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOneKeyAndNothingElse) {
    const WriteCase& c = GetParam();
    ProfileText profile = ProfileText::Parse(c.before);
    profile.Set(c.section, c.key, c.value);
    EXPECT_EQ(profile.Serialize(), c.after);
    EXPECT_EQ(ProfileText::Parse(profile.Serialize()).Get(c.section, c.key), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        WriteCase{"new_file", "", "Section", "Name", "Arial", "[Section]\nName=Arial\n"},
        WriteCase{"replace_keeps_everything_else",
                  "; my fonts\r\n[SECTION]\r\nName=Old\r\n  Color = 1 \r\nFoo=bar\r\n\r\n"
                  "[Other]\r\nName=keep\r\n",
                  "Section", "Color", "255",
                  "; my fonts\r\n[SECTION]\r\nName=Old\r\nColor=255\r\nFoo=bar\r\n\r\n"
                  "[Other]\r\nName=keep\r\n"},
        WriteCase{"key_keeps_its_spelling", "[Section]\ncolor=1\n", "Section", "Color", "2",
                  "[Section]\ncolor=2\n"},
        WriteCase{"new_key_after_the_last_key",
                  "[rebox]\r\nColorBox=255\r\n; note\r\n\r\n[Section]\r\nName=x\r\n", "Rebox",
                  "Name", "Arial",
                  "[rebox]\r\nColorBox=255\r\nName=Arial\r\n; note\r\n\r\n[Section]\r\n"
                  "Name=x\r\n"},
        WriteCase{"new_key_under_an_empty_header", "[S]", "S", "k", "v", "[S]\nk=v\n"},
        WriteCase{"new_section_at_the_end_in_the_writers_case", "[Section]\r\nName=x\r\n; end",
                  "Rebox", "Name", "Arial",
                  "[Section]\r\nName=x\r\n; end\r\n\r\n[Rebox]\r\nName=Arial\r\n"},
        WriteCase{"lf_file_gets_lf", "[A]\nk=1\n", "B", "k", "2", "[A]\nk=1\n\n[B]\nk=2\n"},
        WriteCase{"bom_kept", "\xEF\xBB\xBF[S]\nk=1\n", "S", "k", "2", "\xEF\xBB\xBF[S]\nk=2\n"},
        WriteCase{"key_without_value_gets_one", "[S]\nName\n", "S", "name", "Arial",
                  "[S]\nName=Arial\n"},
        WriteCase{"windows_1252_file_becomes_utf8", "[S]\nName=M\xFCller\nk=1\n", "S", "k", "2",
                  "[S]\nName=M\xC3\xBCller\nk=2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Fails the rename, the step after the temporary file has been written and synced.
class FailingRename : public FileReplaceSteps {
  public:
    int Rename(const std::string& from, const std::string& to) override {
        temporary = from;
        struct stat info {};
        temporaryExisted = ::stat(from.c_str(), &info) == 0 && info.st_size > 0;
        (void)to;
        return ENOSPC;
    }
    std::string temporary;
    bool temporaryExisted = false;
};

class FailingWrite : public FileReplaceSteps {
  public:
    int WriteAll(int fd, std::string_view bytes) override {
        FileReplaceSteps::WriteAll(fd, bytes.substr(0, bytes.size() / 2));
        return ENOSPC;
    }
};

class ProfileFileOnDisk : public ::testing::Test {
  protected:
    TempDir dir;
};

TEST_F(ProfileFileOnDisk, WriteCreatesMissingFoldersAndReadsBack) {
    const std::string path = dir.Path() + "config/deeper/Morvelan.ini";
    ASSERT_EQ(WriteProfileString(path, "Section", "Name", "Arial"), 0);
    ASSERT_EQ(WriteProfileString(path, "Section", "Size", "12"), 0);
    EXPECT_EQ(dir.Read("config/deeper/Morvelan.ini"), "[Section]\nName=Arial\nSize=12\n");
    EXPECT_EQ(ReadProfileString(path, "SECTION", "name"), "Arial");
    EXPECT_EQ(ReadProfileInteger(path, "Section", "Size", 8), 12);
    EXPECT_EQ(ReadProfileInteger(path, "Section", "Hoch", 11), 11);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"config"}); // no temporary file left
}

TEST_F(ProfileFileOnDisk, MissingOrUnreadableFileGivesTheFallback) {
    EXPECT_EQ(ReadProfileString(dir / "none.ini", "S", "k"), std::nullopt);
    EXPECT_EQ(ReadProfileInteger(dir / "none.ini", "S", "k", 42), 42);
    dir.MakeFolder("folder.ini");
    EXPECT_EQ(ReadProfileInteger(dir / "folder.ini", "S", "k", 42), 42);
    // A FIFO in the file's place is not waited on.
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    EXPECT_EQ(ReadProfileInteger(dir / "fifo.ini", "S", "k", 42), 42);
}

TEST_F(ProfileFileOnDisk, Windows1252FileKeepsItsUmlauts) {
    const std::string path = dir.Touch("Morvelan.ini", "[ReBox]\r\nName=Gro\xDF"
                                                       "e Schrift \xC4\xD6\xDC\r\n");
    EXPECT_EQ(ReadProfileString(path, "rebox", "NAME"), "Gro\xC3\x9F"
                                                        "e Schrift \xC3\x84\xC3\x96\xC3\x9C");
}

TEST_F(ProfileFileOnDisk, FailedRenameLeavesTheOldFileByteIdentical) {
    const std::string old = "; kept\r\n[Section]\r\nName=Old Face\r\n";
    const std::string path = dir.Touch("Morvelan.ini", old);
    FailingRename steps;
    EXPECT_EQ(WriteProfileString(path, "Section", "Name", "New Face", steps), ENOSPC);
    EXPECT_TRUE(steps.temporaryExisted);
    EXPECT_EQ(dir.Read("Morvelan.ini"), old);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"Morvelan.ini"});
}

TEST_F(ProfileFileOnDisk, FullDiskLeavesTheOldFileByteIdentical) {
    const std::string old = "[Section]\nName=Old Face\n";
    const std::string path = dir.Touch("Morvelan.ini", old);
    FailingWrite steps;
    EXPECT_EQ(WriteProfileString(path, "Section", "Name", "New Face", steps), ENOSPC);
    EXPECT_EQ(dir.Read("Morvelan.ini"), old);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"Morvelan.ini"});
}

TEST_F(ProfileFileOnDisk, AFifoInThePlaceOfTheFileIsNotReplaced) {
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    EXPECT_NE(WriteProfileString(dir / "fifo.ini", "Section", "Size", "9"), 0);
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "fifo.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(ProfileFileOnDisk, AFileThatCannotBeReadIsNotReplaced) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const std::string path = dir.Touch("Morvelan.ini", "[Section]\nName=Secret\n");
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    EXPECT_EQ(WriteProfileString(path, "Section", "Size", "9"), EACCES);
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(dir.Read("Morvelan.ini"), "[Section]\nName=Secret\n");
}

TEST_F(ProfileFileOnDisk, ALinkedFileStaysLinkedAndKeepsItsPermissions) {
    const std::string target = dir.Touch("real.ini", "[S]\nk=1\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("real.ini", (dir / "Morvelan.ini").c_str()), 0);
    ASSERT_EQ(WriteProfileString(dir / "Morvelan.ini", "S", "k", "2"), 0);
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "Morvelan.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(dir.Read("real.ini"), "[S]\nk=2\n");
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(ProfileFileOnDisk, ValuesThatCouldNotBeReadBackAreRefused) {
    const std::string path = dir / "Morvelan.ini";
    for (const char* value : {"two\nlines", "cr\r", " padded", "padded "}) {
        EXPECT_EQ(WriteProfileString(path, "S", "k", value), EINVAL) << value;
    }
    EXPECT_EQ(WriteProfileString(path, "S", "a=b", "v"), EINVAL);
    EXPECT_EQ(WriteProfileString(path, "S]", "k", "v"), EINVAL);
    EXPECT_FALSE(dir.Has("Morvelan.ini"));
}

// Random bytes never break the reader, and what is written reads back, while every other
// key keeps the value it had.
TEST(ProfileFuzz, RandomTextsParseAndWritesReadBack) {
    std::mt19937 random(20261217);
    const std::string alphabet = "[]=; \t\r\nabAB\xC3\xA4\xC4\xFF\x80$0x";
    const std::vector<std::string> names = {"Section", "ReBox", "rebox", "Name", "k", "\xC3\x84"};
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 200, '\0');
        for (char& byte : bytes) {
            byte = random() % 4 == 0 ? static_cast<char>(random() % 256)
                                     : alphabet[random() % alphabet.size()];
        }
        ProfileText profile = ProfileText::Parse(bytes);
        for (const std::string& section : names) {
            for (const std::string& key : names) {
                if (auto value = profile.Get(section, key)) {
                    ParseProfileInteger(*value);
                }
            }
        }
        // The serialized text parses to the same values.
        const ProfileText again = ProfileText::Parse(profile.Serialize());
        const std::string& section = names[random() % names.size()];
        const std::string& key = names[random() % names.size()];
        const std::string& other = names[random() % names.size()];
        EXPECT_EQ(again.Get(section, other), profile.Get(section, other));

        const std::string value = "v" + std::to_string(random()) + (round % 2 ? " x" : "");
        const std::optional<std::string> before = profile.Get(other, other);
        profile.Set(section, key, value);
        const ProfileText written = ProfileText::Parse(profile.Serialize());
        EXPECT_EQ(written.Get(section, key), value) << "round " << round;
        // Another key (names compared without regard to case) keeps its value.
        if (ProfileText::Parse("[" + other + "]\n" + other + "=1\n").Get(section, key) ==
            std::nullopt) {
            EXPECT_EQ(written.Get(other, other), before) << "round " << round;
        }
    }
}

} // namespace
