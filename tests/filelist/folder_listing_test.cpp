// The open dialog's order of a folder, which --all of the command line loads in as well.
#include "filelist/folder_listing.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/name_codec.h"
#include "support/temp_dir.h"

namespace {

TEST(FolderListing, FoldersFirstThenNamesWithoutRegardToCaseHiddenOnesLeftOut) {
    TempDir dir;
    for (const char* name : {"b.txt", "B.txt", "a.TXT", "Ärger", "x\xFF", ".versteckt"}) {
        dir.Touch(name);
    }
    dir.MakeFolder("zordner");
    dir.MakeFolder(".hidden");
    ASSERT_EQ(::symlink((dir / "zordner").c_str(), (dir / "link").c_str()), 0);

    const auto entries = ListFolder(dir.Path());
    ASSERT_TRUE(entries);
    std::vector<std::pair<std::string, bool>> seen;
    for (const FolderEntry& entry : *entries) {
        seen.emplace_back(entry.bytes, entry.folder);
    }
    // Equal but for case: the bytes decide ('B' before 'b').
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"link", true},
                                                               {"zordner", true},
                                                               {"a.TXT", false},
                                                               {"B.txt", false},
                                                               {"b.txt", false},
                                                               {"x\xFF", false},
                                                               {"Ärger", false}}));
    EXPECT_EQ(FilesOfFolder(dir.Path()),
              (std::vector<std::string>{dir / "a.TXT", dir / "B.txt", dir / "b.txt", dir / "x\xFF",
                                        dir / "Ärger"}));
    EXPECT_FALSE(ListFolder(dir / "fehlt"));
}

// Plain ASCII names are ordered without making their texts; the order must stay the one the
// texts give, also for the characters between 'Z' and 'a' and for names that differ in
// length or only in case, whether or not another name of the folder is not ASCII.
TEST(FolderListing, AsciiNamesKeepTheOrderOfTheirTexts) {
    const std::vector<std::string> ascii = {
        "Zebra",
        "zebra",
        "_under",
        "[klammer",
        "`gravis",
        "{geschweift",
        "^dach",
        "\\strich",
        "a",
        "A",
        "ab",
        "aB",
        "Ab",
        "a b",
        "a~",
        "a-",
        "~tilde",
        "0null",
        "9neun",
        "@at",
        "Z",
        "z_",
        "Z_",
        "zZ",
        // Long shared starts, a difference of case only, or of order, before and after the
        // eighth and the sixteenth byte.
        "IMG_2025_0001.jpg",
        "img_2025_0001.jpg",
        "IMG_2025_0001.JPG",
        "IMG_2025_0002.jpg",
        "IMG_2025_000",
        "IMG_2025_0001.jpeg",
        "IMG_2025_0001.jpg_",
        "IMG_2025_0001.jpgZ",
        "IMG_2025_0001.jpga",
        "IMG_2025[0001.jpg",
        "IMG_2025`0001.jpg",
        "IMG_2025_0001_jpg",
        "Ferien-in-den-Bergen-01.png",
        "Ferien-in-den-bergen-01.png",
        "Ferien-in-den-Bergen-1.png",
    };
    for (const bool withUmlaut : {false, true}) {
        TempDir dir;
        std::vector<std::string> names = ascii;
        if (withUmlaut) {
            names.push_back("\xC3\x84rger");
        }
        for (const std::string& name : names) {
            dir.Touch(name);
        }
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            const int c = QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        std::vector<std::string> expected;
        for (const std::string& name : names) {
            expected.push_back(dir / name);
        }
        EXPECT_EQ(FilesOfFolder(dir.Path()), expected) << withUmlaut;
    }
}

// Names of other scripts, and names that are not UTF-8, in the order their texts give without
// regard to case: letters whose case pairs lie outside ASCII (the Kelvin sign goes with 'k',
// the capital sharp s with 'ß'), characters beyond the first 65,536 (ordered by their UTF-16
// units, so before U+E000 and the full-width letters), and bytes that are not UTF-8.
TEST(FolderListing, NamesOfEveryScriptKeepTheOrderOfTheirTexts) {
    const std::vector<std::string> names = {
        "Stra\u00DFe", // Straße
        "STRASSE",
        "Stra\u1E9Ee", // capital sharp s
        "\u00C4rger",  // Ärger
        "\u00E4rger",  // ärger
        "Aerger",
        "\u212Aelvin", // Kelvin sign
        "kelvin",
        "Kelvin",
        "kelvio",
        "\u03A3\u03AF\u03C3\u03C5\u03C6\u03BF\u03C2", // Σίσυφος
        "\u03C3\u03AF\u03C3\u03C5\u03C6\u03BF\u03C2", // σίσυφος
        "\u0130stanbul",                              // capital I with dot
        "istanbul",
        "\u0131",     // dotless i
        "\uFB00",     // ligature ff
        "\U00010400", // Deseret capital long i
        "\U00010428", // its small letter
        "\U00010400b",
        "\U0001F600", // an emoji
        "\uE000",
        "\uFF21", // full-width A
        "\uFF41", // full-width a
        "x\xFF",
        "X\xFF",
        "x\x80",
        "x\xED\xA0\x81", // an encoded surrogate: not UTF-8
        "x",
        "y",
    };
    TempDir dir;
    for (const std::string& name : names) {
        dir.Touch(name);
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        const int c = BytesToQString(a).compare(BytesToQString(b), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    std::vector<std::string> expected;
    for (const std::string& name : sorted) {
        expected.push_back(dir / name);
    }
    EXPECT_EQ(FilesOfFolder(dir.Path()), expected);

    const auto entries = ListFolder(dir.Path());
    ASSERT_TRUE(entries);
    std::vector<std::string> listed;
    for (const FolderEntry& entry : *entries) {
        listed.push_back(entry.bytes);
    }
    EXPECT_EQ(listed, sorted);
}

// A folder lists its files in an order of its own: often the order they were made (the
// camera's order), or the newest first (tmpfs), or by a hash (ext4). Whichever order the
// files were made in, they come out in the dialog's, in the temporary folder and in tmpfs.
TEST(FolderListing, FilesComeOutInOrderWhateverOrderTheyWereMadeIn) {
    std::vector<std::string> sorted;
    for (int i = 0; i < 40; ++i) {
        sorted.push_back("IMG_" + std::to_string(1000 + i) + (i % 3 == 0 ? ".JPG" : ".jpg"));
    }
    std::vector<std::string> mixed = sorted;
    std::swap(mixed[3], mixed[30]);
    std::swap(mixed[0], mixed[39]);
    const std::vector<std::pair<const char*, std::vector<std::string>>> orders = {
        {"in order", sorted},
        {"newest first", std::vector<std::string>(sorted.rbegin(), sorted.rend())},
        {"mixed", mixed},
    };
    std::vector<std::string> parents = {std::filesystem::temp_directory_path().string()};
    if (::access("/dev/shm", W_OK) == 0) {
        parents.push_back("/dev/shm");
    }
    for (const std::string& parent : parents) {
        for (const auto& [label, made] : orders) {
            TempDir dir(parent);
            for (const std::string& name : made) {
                dir.Touch(name);
            }
            std::vector<std::string> expected;
            for (const std::string& name : sorted) {
                expected.push_back(dir / name);
            }
            EXPECT_EQ(FilesOfFolder(dir.Path()), expected) << label << " in " << parent;
        }
    }
}

} // namespace
