// The version record: the build embeds it in the program file, and the reader finds it in
// ELF files of either width and byte order, and gives an empty record for anything else,
// damaged files included.
#include "platform/version_record.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "build_config.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

// The heading carries its own NUL through the s suffix, so it is a full first entry; a section
// that does not begin with exactly these bytes parses to an empty record, as the "no heading" and
// "another heading" cases show.
const std::string kHeading = "Morvelan version record 1\0"s;

// Runs a binutils tool; true when it succeeded.
bool RunTool(const char* program, const QStringList& arguments) {
    // QProcess::execute gives the exit code, and a negative value when the tool cannot be started
    // or crashes, so a missing binutils tool also counts as failure.
    return QProcess::execute(QString::fromLatin1(program), arguments) == 0;
}

// An object file of the given format whose record section holds `block`.
std::string ObjectWithRecord(const TempDir& dir, const std::string& format,
                             const std::string& block) {
    const std::string blob = dir.Touch("record-" + format + ".bin", block);
    const std::string object = dir / ("record-" + format + ".o");
    // objcopy with -I binary wraps the raw block in a .data section of the target format, and the
    // rename moves it to the section the reader looks for. A failed conversion is only an EXPECT,
    // so the test goes on and the reader then meets a missing file.
    EXPECT_TRUE(RunTool("objcopy", {"-I", "binary", "-O", QString::fromStdString(format),
                                    "--rename-section", ".data=.morvelan.version",
                                    QString::fromStdString(blob), QString::fromStdString(object)}));
    return object;
}

TEST(VersionRecordTest, ThisProgramCarriesTheRecordOfTheBuild) {
    const VersionRecord record = ReadVersionRecord(RunningProgramPath());
    EXPECT_EQ(record.FileVersion, "2.2.1.1");
    EXPECT_EQ(record.ProductName, "Selvokari");
    EXPECT_EQ(record.LegalCopyright, build_config::kLegalCopyright);
    EXPECT_EQ(record.OriginalFilename, "Selvokari.exe");
    EXPECT_EQ(record.InternalName, "KQSelvokari");
    EXPECT_EQ(record.FileDescription, "Dateinamen umbenennen");
    EXPECT_EQ(record.ProductVersion, "1.0.0.0");
    // This ties the record read from the program file to the record compiled into it, so the two
    // cannot drift apart unnoticed.
    EXPECT_EQ(record, ParseVersionRecord(EmbeddedVersionRecord()));
}

TEST(VersionRecordTest, RunningProgramPathIsTheResolvedProgramFile) {
    const std::string path = RunningProgramPath();
    ASSERT_FALSE(path.empty());
    // Both sides are resolved paths, so a symlinked build location still compares equal.
    EXPECT_EQ(path, std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST(VersionRecordTest, SectionContentIsReadKeyByKey) {
    struct Case {
        const char* name;
        std::string section;
        VersionRecord expected;
    };
    const std::vector<Case> cases = {
        {"empty", ""s, {}},
        {"no heading", "FileVersion=1.0\0"s, {}},
        {"another heading", "Morvelan version record 2\0FileVersion=1.0\0"s, {}},
        {"heading only", kHeading, {}},
        {"all keys",
         kHeading + "FileVersion=1.2\0ProductName=P\0LegalCopyright=C\0OriginalFilename=O\0"
                    "InternalName=I\0FileDescription=D\0ProductVersion=V\0"s,
         {"1.2", "P", "C", "O", "I", "D", "V"}},
        {"missing keys stay empty", kHeading + "InternalName=I\0"s, {.InternalName = "I"}},
        {"value holding '=' and UTF-8",
         kHeading + "LegalCopyright=a=b ©\0"s,
         {.LegalCopyright = "a=b ©"}},
        {"empty value", kHeading + "ProductName=\0FileVersion=3\0"s, {.FileVersion = "3"}},
        {"unknown keys, entries without '=', padding",
         kHeading + "Colour=blue\0junk\0FileVersion=4\0\0\0\0\0"s,
         {.FileVersion = "4"}},
        {"last entry without its end", kHeading + "FileVersion=5"s, {.FileVersion = "5"}},
        {"keys match exactly", kHeading + "fileversion=6\0FileVersion =7\0"s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases fix the parse rules. A value runs from the first '=' to the entry's NUL. Empty
        // values, unknown keys, entries without '=' and NUL padding are skipped. Keys must match
        // in case and without blanks, and an unterminated last entry still counts.
        EXPECT_EQ(ParseVersionRecord(c.section), c.expected);
    }
}

TEST(VersionRecordTest, FindsTheRecordInElfFilesOfEveryWidthAndByteOrder) {
    TempDir dir;
    const std::string block = kHeading + "FileVersion=9.8.7.6\0InternalName=KQ\0"s;
    // Three 64-bit and three 32-bit formats, in little- and big-endian byte order, so the reader
    // must handle both header layouts and both byte orders.
    for (const char* format :
         {"elf64-x86-64", "elf32-i386", "elf64-little", "elf32-little", "elf64-big", "elf32-big"}) {
        SCOPED_TRACE(format);
        const VersionRecord record = ReadVersionRecord(ObjectWithRecord(dir, format, block));
        EXPECT_EQ(record.FileVersion, "9.8.7.6");
        EXPECT_EQ(record.InternalName, "KQ");
        EXPECT_EQ(record.ProductName, "");
    }
}

TEST(VersionRecordTest, ProgramChangedByBinutilsKeepsOrLosesTheRecordAsTold) {
    TempDir dir;
    const std::string program = RunningProgramPath();
    const QString source = QString::fromStdString(program);

    const std::string stripped = dir / "stripped";
    ASSERT_TRUE(RunTool("strip", {"-o", QString::fromStdString(stripped), source}));
    // Stripping removes symbols but leaves the record section, so the version survives.
    EXPECT_EQ(ReadVersionRecord(stripped).FileVersion, "2.2.1.1");

    const std::string without = dir / "without";
    ASSERT_TRUE(RunTool("objcopy", {"--remove-section", ".morvelan.version", source,
                                    QString::fromStdString(without)}));
    EXPECT_EQ(ReadVersionRecord(without), VersionRecord{});

    // Same size as the built record, so the section stays where it is.
    std::string replaced = kHeading + "FileVersion=2.2.1.2\0"s;
    // Padding with NULs keeps the section at the built size; the parser skips the empty entries
    // this adds.
    replaced.resize(EmbeddedVersionRecord().size(), '\0');
    const std::string blob = dir.Touch("replaced.bin", replaced);
    const std::string updated = dir / "updated";
    ASSERT_TRUE(
        RunTool("objcopy", {"--update-section", QString::fromStdString(".morvelan.version=" + blob),
                            source, QString::fromStdString(updated)}));
    // The replaced section holds only FileVersion, so every other key comes back empty.
    EXPECT_EQ(ReadVersionRecord(updated), VersionRecord{.FileVersion = "2.2.1.2"});
}

TEST(VersionRecordTest, AnythingButAnElfFileWithTheRecordGivesAnEmptyRecord) {
    TempDir dir;
    EXPECT_EQ(ReadVersionRecord(dir / "missing"), VersionRecord{});
    EXPECT_EQ(ReadVersionRecord(dir.Path()), VersionRecord{});
    EXPECT_EQ(ReadVersionRecord(dir.Touch("empty")), VersionRecord{});
    EXPECT_EQ(ReadVersionRecord(dir.Touch("text", "FileVersion=1.0\n" + kHeading)),
              VersionRecord{});
    // The four magic bytes alone, with no class, byte order or header after them.
    EXPECT_EQ(ReadVersionRecord(dir.Touch("only-magic", "\x7f"
                                                        "ELF")),
              VersionRecord{});
}

// Cuts and overwrites in a real object file: the reader stays inside the file and finds
// nothing rather than garbage.
TEST(VersionRecordTest, DamagedFilesGiveAnEmptyRecord) {
    TempDir dir;
    const std::string object =
        ObjectWithRecord(dir, "elf64-x86-64", kHeading + "FileVersion=1.0\0"s);
    const std::string bytes = dir.Read(BareName(object));
    ASSERT_EQ(ReadVersionRecord(object).FileVersion, "1.0");

    const auto damaged = [&](const std::string& name, std::string content) {
        return ReadVersionRecord(dir.Touch(name, content));
    };
    // The test object is little-endian, so the 8 bytes at offset 40 are read from byte 47 down to
    // 40. For example, bytes 00 10 00 00 00 00 00 00 give 0x1000.
    std::uint64_t tableOffset = 0; // little-endian e_shoff
    for (int i = 7; i >= 0; --i) {
        tableOffset = (tableOffset << 8) | static_cast<unsigned char>(bytes[40 + i]);
    }
    ASSERT_LT(tableOffset, bytes.size());
    const std::size_t recordOffset = bytes.find(kHeading);
    ASSERT_NE(recordOffset, std::string::npos);
    // The cuts fall inside the identification bytes, before the table offset, at either side of
    // the 64-byte ELF64 header's end, inside the record itself, and 70 bytes into the section
    // table, which is partway through its second 64-byte entry.
    for (std::size_t cut : {std::size_t{5}, std::size_t{40}, std::size_t{63}, std::size_t{64},
                            recordOffset + 10, static_cast<std::size_t>(tableOffset) + 70}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(damaged("cut", bytes.substr(0, cut)).FileVersion, "");
    }

    struct Patch {
        const char* name;
        std::size_t offset;
        std::string value;
    };
    // The offsets follow the ELF64 header. 40 is the table offset, 58 the entry size (16 is below
    // the 64 an entry needs), 62 the index of the names section, and 60 the count, where 0 sends
    // the reader to section zero for the real count. 4 and 5 hold the width and the byte order,
    // where 7 is neither of the known values.
    const std::vector<Patch> patches = {
        {"section table far beyond the end", 40, "\xff\xff\xff\xff\xff\xff\xff\x7f"s},
        {"section table at zero", 40, std::string(8, '\0')},
        {"entry size too small", 58, "\x10\x00"s},
        {"names section out of range", 62, "\xfe\x00"s},
        {"extended count in a missing first section", 60, "\x00\x00"s},
        {"unknown width", 4, "\x07"s},
        {"unknown byte order", 5, "\x07"s},
    };
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.name);
        std::string content = bytes;
        // Replace writes over the bytes in place, so the file keeps its size and only the patched
        // field changes.
        content.replace(patch.offset, patch.value.size(), patch.value);
        EXPECT_EQ(damaged("patched", content).FileVersion, "");
    }
}

} // namespace
