// Profile files: reading with names in any letter case, integers, quoted values, one-key
// writes that keep the rest of the file byte for byte, Windows-1252 files, the atomic and
// durable replacement, files the user may not write, oversized files and the leftovers of
// writes cut short.
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "support/killed_profile_write.h"
#include "support/temp_dir.h"
#include "support/unprivileged_files.h"

namespace {

// One row of the read table: the raw file bytes, the section and key asked for, the text Get must
// return, and what ParseProfileInteger must make of that text.
struct ReadCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    // An empty string is different from nothing: it means the key is present with an empty value,
    // as in the empty_value row.
    std::optional<std::string> text; // nothing: missing
    // A missing text is parsed as "", so every row whose text is absent or not a number expects 7.
    int integer;                     // with 7 as the fallback
};

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

// Checks two layers apart: Get yields the trimmed, unquoted text as UTF-8, and the integer parse
// works on that text alone, never on the file.
TEST_P(ProfileRead, FindsTheValue) {
    const ReadCase& c = GetParam();
    const ProfileText profile = ProfileText::Parse(c.file);
    EXPECT_EQ(profile.Get(c.section, c.key), c.text);
    // value_or("") sends a missing key to the parser as an empty string. For example, "$FFFFFFFF"
    // expects -1, so 32 hex bits are read as a signed int, while "$1FFFFFFFF" needs 33 bits and
    // falls back to 7.
    EXPECT_EQ(ParseProfileInteger(c.text.value_or("")).value_or(7), c.integer);
}

// The lambda names each instance after the row's name field, so a failure reports the case, such
// as hex_dollar. Those names must be unique and hold only letters, digits and underscores, as
// gtest requires.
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
                 "1", 1},
        ReadCase{"double_quotes_taken_off", "[Section]\nName=\"DejaVu Sans Mono\"\n", "Section",
                 "Name", "DejaVu Sans Mono", 7},
        ReadCase{"single_quotes_taken_off", "[S]\nSize= '12' \n", "S", "Size", "12", 12},
        ReadCase{"blanks_inside_quotes_kept", "[S]\nName=\" Arial \"\n", "S", "Name", " Arial ", 7},
        ReadCase{"empty_quotes", "[S]\nName=\"\"\n", "S", "Name", "", 7},
        ReadCase{"quotes_that_do_not_match", "[S]\nName=\"Arial'\n", "S", "Name", "\"Arial'", 7},
        ReadCase{"one_quote_alone", "[S]\nName=\"\n", "S", "Name", "\"", 7},
        ReadCase{"quote_only_at_the_start", "[S]\nName=\"Arial\n", "S", "Name", "\"Arial", 7}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the write table: the file before, the single key to set, and the exact bytes
// Serialize must return afterwards.
struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

// Compares the whole serialized text, so any byte changed outside the written line fails the test:
// line endings, comments, blank lines, another key's spacing or a BOM.
TEST_P(ProfileWrite, ChangesOneKeyAndNothingElse) {
    const WriteCase& c = GetParam();
    ProfileText profile = ProfileText::Parse(c.before);
    profile.Set(c.section, c.key, c.value);
    EXPECT_EQ(profile.Serialize(), c.after);
    // The reparse matters for the Windows-1252 rows: there `after` holds code-page bytes, yet Get
    // must still hand back the UTF-8 value given to Set.
    EXPECT_EQ(ProfileText::Parse(profile.Serialize()).Get(c.section, c.key), c.value);
}

// The rows fix where new text goes. A new key follows the section's last key, ahead of its
// comments and blank lines. A missing section is appended after a blank line, spelled as the
// caller gave it. Each new line ends the way the file's existing lines do.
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
        // A Windows-1252 file stays one: only the bytes of the written key change, and a new
        // value is written in that code page too.
        WriteCase{"windows_1252_file_stays_windows_1252", "[S]\r\nName=M\xFCller\r\nk=1\r\n", "S",
                  "k", "2", "[S]\r\nName=M\xFCller\r\nk=2\r\n"},
        WriteCase{"windows_1252_new_value_in_windows_1252", "[S]\nName=M\xFCller\nk=1\n", "S", "k",
                  "Gr\xC3\xB6\xC3\x9F"
                  "e \xE2\x82\xAC",
                  "[S]\nName=M\xFCller\nk=Gr\xF6\xDF"
                  "e \x80\n"},
        // A character the code page cannot hold makes the whole file UTF-8.
        WriteCase{"value_beyond_windows_1252_makes_the_file_utf8", "[S]\nName=M\xFCller\nk=1\n",
                  "S", "k", "\xE2\x9C\x93", "[S]\nName=M\xC3\xBCller\nk=\xE2\x9C\x93\n"},
        // Were the file written in Windows-1252 here, its other value would read as UTF-8
        // ("\xC3\xA4" as one letter) once the only byte outside UTF-8 has gone.
        WriteCase{"windows_1252_that_would_read_as_utf8_becomes_utf8",
                  "[S]\nName=\xC3\xA4\nk=\xFF\n", "S", "k", "1",
                  "[S]\nName=\xC3\x83\xC2\xA4\nk=1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Fails the rename, the step after the temporary file has been written and synced.
class FailingRename : public FileReplaceSteps {
  public:
    // Records the temporary's name and whether it held content at the rename step, then reports
    // ENOSPC without renaming anything.
    int Rename(const std::string& from, const std::string& to) override {
        temporary = from;
        struct stat info {};
        // st_size > 0 shows the bytes were written before the rename was tried; an absent or empty
        // temporary leaves the flag false.
        temporaryExisted = ::stat(from.c_str(), &info) == 0 && info.st_size > 0;
        (void)to;
        return ENOSPC;
    }
    std::string temporary;
    bool temporaryExisted = false;
};

// Acts like a disk that fills up partway: half the bytes really reach the temporary through the
// base step, then ENOSPC is reported.
class FailingWrite : public FileReplaceSteps {
  public:
    int WriteAll(int fd, std::string_view bytes) override {
        // The truncated temporary really exists on disk, so the later listing proves the writer
        // removes it, not merely that none was made.
        FileReplaceSteps::WriteAll(fd, bytes.substr(0, bytes.size() / 2));
        return ENOSPC;
    }
};

class ProfileFileOnDisk : public ::testing::Test {
  protected:
    TempDir dir;
};

// The uid and gid that GiveToOrdinaryUser hands files to when running as root, and the owner of
// the foreign lookalike in the leftovers test.
constexpr uid_t kNobody = 65534;

// Hands the test folder and the named entries in it to an ordinary user, as whom the
// caller then works through UnprivilegedFiles. A test run by an ordinary user owns them
// already.
void GiveToOrdinaryUser(const TempDir& dir, std::initializer_list<const char*> names) {
    // Only root can chown; an ordinary user already owns everything the test created.
    if (::geteuid() != 0) {
        return;
    }
    // The folder is handed over too, so the user may create names beside the file; the tests then
    // show that this alone does not let a write replace a file the user may not read or write.
    ASSERT_EQ(::chown(dir.Path().c_str(), kNobody, kNobody), 0);
    for (const char* name : names) {
        // lchown changes the named entry itself and never the target of a link.
        ASSERT_EQ(::lchown((dir / name).c_str(), kNobody, kNobody), 0) << name;
    }
}

// Everything before the last slash, e.g. "/t/config/Morvelan.ini" gives "/t/config"; with no
// slash, npos makes substr return the whole path.
std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('/'));
}

// Two writes to a path whose folders are missing: the first creates config/deeper and the file,
// and the second adds Size under the same section after Name.
TEST_F(ProfileFileOnDisk, WriteCreatesMissingFoldersAndReadsBack) {
    // The path is joined with no separator, so dir.Path() must already end in a slash.
    const std::string path = dir.Path() + "config/deeper/Morvelan.ini";
    ASSERT_EQ(WriteProfileString(path, "Section", "Name", "Arial"), 0);
    ASSERT_EQ(WriteProfileString(path, "Section", "Size", "12"), 0);
    EXPECT_EQ(dir.Read("config/deeper/Morvelan.ini"), "[Section]\nName=Arial\nSize=12\n");
    EXPECT_EQ(ReadProfileString(path, "SECTION", "name"), "Arial");
    EXPECT_EQ(ReadProfileInteger(path, "Section", "Size", 8), 12);
    EXPECT_EQ(ReadProfileInteger(path, "Section", "Hoch", 11), 11);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"config"}); // no temporary file left
}

// A missing file, a folder and a FIFO each read as absent, giving nullopt or the fallback rather
// than an error.
TEST_F(ProfileFileOnDisk, MissingOrUnreadableFileGivesTheFallback) {
    EXPECT_EQ(ReadProfileString(dir / "none.ini", "S", "k"), std::nullopt);
    EXPECT_EQ(ReadProfileInteger(dir / "none.ini", "S", "k", 42), 42);
    dir.MakeFolder("folder.ini");
    EXPECT_EQ(ReadProfileInteger(dir / "folder.ini", "S", "k", 42), 42);
    // A FIFO in the file's place is not waited on.
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    // No writer ever opens this FIFO, so a reader that opened it blocking would hang here instead
    // of returning 42.
    EXPECT_EQ(ReadProfileInteger(dir / "fifo.ini", "S", "k", 42), 42);
}

// The file is Windows-1252 with CRLF endings; the value comes back converted to UTF-8 while the
// section and key match in any letter case.
TEST_F(ProfileFileOnDisk, Windows1252FileKeepsItsUmlauts) {
    const std::string path = dir.Touch("Morvelan.ini", "[ReBox]\r\nName=Gro\xDF"
                                                       "e Schrift \xC4\xD6\xDC\r\n");
    EXPECT_EQ(ReadProfileString(path, "rebox", "NAME"), "Gro\xC3\x9F"
                                                        "e Schrift \xC3\x84\xC3\x96\xC3\x9C");
}

// The rename fails after the temporary is complete: ENOSPC comes back unchanged, the old file
// keeps every byte, and the listing shows the temporary was removed.
TEST_F(ProfileFileOnDisk, FailedRenameLeavesTheOldFileByteIdentical) {
    const std::string old = "; kept\r\n[Section]\r\nName=Old Face\r\n";
    const std::string path = dir.Touch("Morvelan.ini", old);
    FailingRename steps;
    EXPECT_EQ(WriteProfileString(path, "Section", "Name", "New Face", steps), ENOSPC);
    // Proves the failure struck late, once a temporary with content existed, so the clean listing
    // below really shows removal.
    EXPECT_TRUE(steps.temporaryExisted);
    EXPECT_EQ(dir.Read("Morvelan.ini"), old);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"Morvelan.ini"});
}

// The same guarantee when the write of the content itself fails halfway.
TEST_F(ProfileFileOnDisk, FullDiskLeavesTheOldFileByteIdentical) {
    const std::string old = "[Section]\nName=Old Face\n";
    const std::string path = dir.Touch("Morvelan.ini", old);
    FailingWrite steps;
    EXPECT_EQ(WriteProfileString(path, "Section", "Name", "New Face", steps), ENOSPC);
    EXPECT_EQ(dir.Read("Morvelan.ini"), old);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"Morvelan.ini"});
}

// A write aimed at a FIFO must fail, and lstat shows the entry is still that FIFO, not a regular
// file renamed over it.
TEST_F(ProfileFileOnDisk, AFifoInThePlaceOfTheFileIsNotReplaced) {
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    EXPECT_NE(WriteProfileString(dir / "fifo.ini", "Section", "Size", "9"), 0);
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "fifo.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Mode 0200 lets the owner write but not read; because a write keeps the file's other lines, it
// must read them first, so it stops with EACCES.
TEST_F(ProfileFileOnDisk, AFileThatCannotBeReadIsNotReplaced) {
    const std::string path = dir.Touch("Morvelan.ini", "[Section]\nName=Secret\n");
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    // The user owns the file and its folder: only the missing read permission stops them.
    GiveToOrdinaryUser(dir, {"Morvelan.ini"});
    {
        UnprivilegedFiles user;
        ASSERT_TRUE(user.Active());
        // The braces limit the UnprivilegedFiles object to this single write.
        EXPECT_EQ(WriteProfileString(path, "Section", "Size", "9"), EACCES);
    }
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(dir.Read("Morvelan.ini"), "[Section]\nName=Secret\n");
}

// A file its user may not write is not replaced, although the folder would let a new file
// take its name. Root passes every permission check, so for root a file without any write
// permission is the read-only one.
TEST_F(ProfileFileOnDisk, AFileTheUserMayNotWriteIsNotReplaced) {
    struct Case {
        const char* label;
        mode_t mode;
        bool ordinaryUser; // else as the user running the tests (root in CI)
        bool someoneElses; // the file belongs to root, the folder to the user
        int result;
    };
    // Each row gives the mode, who writes and the expected result; a refused row must leave bytes,
    // mode and listing as they were.
    const Case cases[] = {
        {"read-only file, this user", 0444, false, false, EACCES},
        {"read-only file, ordinary user", 0444, true, false, EACCES},
        {"someone else's file in the user's folder", 0644, true, true, EACCES},
        {"writable file, this user", 0644, false, false, 0},
        {"own writable file, ordinary user", 0644, true, false, 0},
    };
    const std::string old = "[Section]\r\nName=Keep\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh TempDir for each row, so one row's ownership or content cannot leak into the
        // next.
        TempDir folder;
        const std::string path = folder.Touch("Morvelan.ini", old);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        int result = -1;
        if (c.ordinaryUser) {
            if (c.someoneElses && ::geteuid() != 0) {
                continue; // only root can give a file to someone else
            }
            // Handing over only the folder leaves the file with its creator, which is the
            // someone-else's-file row; the other rows then hand over the file as well.
            GiveToOrdinaryUser(folder, {});
            if (!c.someoneElses) {
                GiveToOrdinaryUser(folder, {"Morvelan.ini"});
            }
            UnprivilegedFiles user;
            ASSERT_TRUE(user.Active());
            result = WriteProfileString(path, "Section", "Size", "9");
        } else {
            result = WriteProfileString(path, "Section", "Size", "9");
        }
        EXPECT_EQ(result, c.result);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // All permission bits are compared, so a successful replacement must carry the old mode
        // over to the new file.
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        // On success Size=9 is appended as the section's last key, with the file's own CRLF
        // ending.
        EXPECT_EQ(folder.Read("Morvelan.ini"), c.result == 0 ? old + "Size=9\r\n" : old);
        // One entry alone means no temporary stayed behind after either outcome.
        EXPECT_EQ(folder.Names(), std::set<std::string>{"Morvelan.ini"});
    }
}

// Records the steps of a write: which file each sync reached and what was renamed.
class RecordingSteps : public FileReplaceSteps {
  public:
    int Sync(int fd) override {
        char target[PATH_MAX] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        // readlink does not add a terminating zero, so the buffer keeps one spare byte and the
        // returned length is used; on failure, -1 records an empty name.
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        steps.push_back("sync " + std::string(target, length > 0 ? std::size_t(length) : 0));
        return FileReplaceSteps::Sync(fd);
    }
    // Each override records first and then calls the base step, so the real write still happens.
    int Rename(const std::string& from, const std::string& to) override {
        steps.push_back("rename " + from + " " + to);
        return FileReplaceSteps::Rename(from, to);
    }
    int SyncFolder(const std::string& folder) override {
        steps.push_back("sync folder " + folder);
        return FileReplaceSteps::SyncFolder(folder);
    }
    std::vector<std::string> steps;
};

// The new content is on disk under a temporary name in the file's own folder before that
// name replaces the file, and the folder is synced after. A temporary elsewhere (say in
// /tmp) would be seen here even where both folders lie on one file system.
TEST_F(ProfileFileOnDisk, TheTemporaryIsSyncedInTheFilesFolderBeforeItReplacesTheFile) {
    // Runs with and without an existing file, and both must take exactly the same three steps in
    // the same order.
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "file exists" : "new file");
        TempDir folder;
        const std::string path = folder.MakeFolder("config") + "Morvelan.ini";
        if (exists) {
            folder.Touch("config/Morvelan.ini", "[S]\nk=1\n");
        }
        RecordingSteps steps;
        ASSERT_EQ(WriteProfileString(path, "S", "k", "2", steps), 0);
        // An extra sync, a second rename or a missing folder sync changes the count and fails
        // here.
        ASSERT_EQ(steps.steps.size(), 3u);
        // The synced name is taken from the record itself, then checked to lie in the file's
        // folder without being the file, so the sync reached the temporary.
        const std::string synced = steps.steps[0].substr(std::string("sync ").size());
        EXPECT_EQ(steps.steps[0], "sync " + synced);
        EXPECT_EQ(FolderOf(synced), FolderOf(path));
        EXPECT_NE(synced, path);
        // The rename moves exactly that synced temporary onto the path, so the content under the
        // final name is what was synced.
        EXPECT_EQ(steps.steps[1], "rename " + synced + " " + path);
        EXPECT_EQ(steps.steps[2], "sync folder " + FolderOf(path));
        EXPECT_EQ(folder.Read("config/Morvelan.ini"), "[S]\nk=2\n");
        EXPECT_EQ(folder.Names(), std::set<std::string>{"config"});
    }
}

// A file of exactly 1 MiB is still read; one byte more and it counts as missing for reading, and a
// write refuses it with EFBIG instead of replacing it.
TEST_F(ProfileFileOnDisk, AFileOverOneMebibyteIsTakenAsMissingAndNotReplaced) {
    const std::string head = "[Section]\nSize=12\n;";
    const std::string tail = "\n";
    const std::size_t limit = 1024 * 1024;
    // The head is 19 bytes and the tail 1, so 1048576 − 19 − 1 = 1048556 filler bytes make exactly
    // 1048576. The filler sits in a comment line, so Size is still found.
    const std::string atLimit = head + std::string(limit - head.size() - tail.size(), 'x') + tail;
    const std::string path = dir.Touch("Morvelan.ini", atLimit);
    EXPECT_EQ(ReadProfileInteger(path, "Section", "Size", 8), 12);

    const std::string over = atLimit + "x";
    dir.Touch("Morvelan.ini", over);
    EXPECT_EQ(ReadProfileFile(path), std::nullopt);
    EXPECT_EQ(ReadProfileInteger(path, "Section", "Size", 8), 8);
    EXPECT_EQ(WriteProfileString(path, "Section", "Size", "9"), EFBIG);
    EXPECT_EQ(dir.Read("Morvelan.ini"), over);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"Morvelan.ini"});
}

TEST_F(ProfileFileOnDisk, LeftoversOfAKilledWriteAreRemovedAndNothingElse) {
    const std::string old = "[Section]\nName=Keep\n";
    const std::string path = dir.Touch("Morvelan.ini", old);
    // Each call leaves a leftover temporary holding the content a write of Size=9 would have
    // produced.
    KilledProfileWrite(path);
    KilledProfileWrite(path);
    std::set<std::string> leftovers = dir.Names();
    leftovers.erase("Morvelan.ini");
    // Two kills leave two leftovers, so each interrupted write took a name not already in use.
    ASSERT_EQ(leftovers.size(), 2u);
    const std::string leftover = *leftovers.begin();
    EXPECT_EQ(dir.Read(leftover), "[Section]\nName=Keep\nSize=9\n");

    // Names of the user's own beside them, and entries named like a leftover that are no
    // plain files of this user, stay.
    const auto lookalike = [&](char last) {
        // Builds a name that differs from a real leftover only in its last character, moving that
        // character up from `last` until no entry bears it.
        std::string name = leftover;
        for (name.back() = last; dir.Has(name); ++name.back()) {
        }
        return name;
    };
    TempDir outside;
    const std::string link = lookalike('a');
    // A link named like a leftover points outside dir; removal must delete neither the link nor
    // the file it points to, checked at the end.
    ASSERT_EQ(::symlink(outside.Touch("target", "fremd").c_str(), (dir / link).c_str()), 0);
    const std::string folder = lookalike('k');
    dir.MakeFolder(folder);
    std::set<std::string> kept = {"Morvelan.ini",
                                  "Morvelan.ini.bak",
                                  "Morvelan.ini~",
                                  "Morvelan.ini.backup",
                                  "Other.ini" + leftover.substr(std::string("Morvelan.ini").size()),
                                  leftover + "x",
                                  link,
                                  folder};
    // The link and the folder exist already, so only the absent names are created as plain files.
    for (const std::string& name : kept) {
        if (!dir.Has(name)) {
            dir.Touch(name, "mine");
        }
    }
    // Only root can give a file to another owner; a plain file named like a leftover but owned by
    // someone else must stay.
    if (::geteuid() == 0) {
        const std::string othersFile = lookalike('u');
        dir.Touch(othersFile, "someone else's");
        ASSERT_EQ(::chown((dir / othersFile).c_str(), kNobody, kNobody), 0);
        kept.insert(othersFile);
    }
    // Exactly the two real leftovers go; a second call finds none and returns 0.
    EXPECT_EQ(RemoveLeftoverTemporaries(path), 2);
    EXPECT_EQ(dir.Names(), kept);
    EXPECT_EQ(dir.Read("Morvelan.ini"), old);
    EXPECT_EQ(outside.Read("target"), "fremd");
    EXPECT_EQ(RemoveLeftoverTemporaries(path), 0);
}

// A write through a symlink updates the file it points to, leaves the link a link, and keeps the
// target's 0640 mode.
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
    // Reading ends a line at CR or LF and trims outer blanks, so these values would read back
    // changed, e.g. " padded" as "padded".
    for (const char* value : {"two\nlines", "cr\r", " padded", "padded "}) {
        EXPECT_EQ(WriteProfileString(path, "S", "k", value), EINVAL) << value;
    }
    // A value in matching quotes would lose them.
    EXPECT_EQ(WriteProfileString(path, "S", "k", "\"quoted\""), EINVAL);
    EXPECT_EQ(WriteProfileString(path, "S", "k", "'quoted'"), EINVAL);
    // An '=' in a key or a ']' in a section name would change how the line parses on reading.
    EXPECT_EQ(WriteProfileString(path, "S", "a=b", "v"), EINVAL);
    EXPECT_EQ(WriteProfileString(path, "S]", "k", "v"), EINVAL);
    // None of the refused writes created the file, not even as an empty one.
    EXPECT_FALSE(dir.Has("Morvelan.ini"));
}

// Random bytes never break the reader, and what is written reads back, while every other
// key keeps the value it had.
TEST(ProfileFuzz, RandomTextsParseAndWritesReadBack) {
    // A fixed seed draws the same 3000 texts on every run, so a failing round can be found again
    // by its number.
    std::mt19937 random(20261217);
    // Biased toward bytes the parser treats specially: brackets, '=', ';', blanks, line ends, hex
    // prefixes and non-ASCII bytes; one byte in four is drawn from all 256 values instead.
    const std::string alphabet = "[]=; \t\r\nabAB\xC3\xA4\xC4\xFF\x80$0x";
    // Spellings that differ only in letter case exercise the case-insensitive matching of sections
    // and keys.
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
                    // The result is ignored; the round passes as long as parsing returns.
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

        // Odd rounds add an inner blank, which must survive, since only outer blanks are refused.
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
