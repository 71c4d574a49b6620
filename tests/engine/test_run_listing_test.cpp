// TEST tells taken names from one reading of the folder instead of asking the system once per
// new name, and where the folder's file system ignores letter case a name spelt otherwise
// counts as taken: on a fake card, on a real folder and on an exFAT card image through FUSE.
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/test_run.h"
#include "platform/file_system.h"
#include "support/case_insensitive_folder.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"
#include "support/test_mount.h"

namespace {

const std::string kExists = "  Existiert im Verzeichnis ";

// Counts the looks at single entries and the readings of a folder.
class CountingFileSystem : public ForwardingFileSystem {
  public:
    explicit CountingFileSystem(FileSystem& next) : ForwardingFileSystem(next) {}
    int Inspect(const FolderHandle& folder, const std::string& name, bool followLinks,
                EntryInfo& info) override {
        ++inspections;
        return ForwardingFileSystem::Inspect(folder, name, followLinks, info);
    }
    int ListNames(const FolderHandle& folder, const std::string& name,
                  std::vector<std::string>& names) override {
        ++listings;
        return ForwardingFileSystem::ListNames(folder, name, names);
    }
    int inspections = 0;
    int listings = 0;
};

// TEST with "X" written before every name.
TestRunResult PrefixRun(FileSystem& fs, const std::string& folder,
                        const std::vector<std::string>& names) {
    TRenameOptions options;
    options.PrefixEnabled = true;
    options.PrefixText = std::u32string(1, U'X');
    std::vector<std::string> files;
    std::vector<std::string> rows;
    for (const std::string& name : names) {
        files.push_back(folder);
        files.back() += name;
        rows.push_back(name);
        rows.emplace_back();
    }
    TestRunObserver quiet;
    const std::string count = std::to_string(names.size());
    return PlanTestRun(options, files, rows, std::u32string(count.begin(), count.end()), folder, fs,
                       quiet);
}

// Where the files of a case lie.
class Place {
  public:
    virtual ~Place() = default;
    virtual FileSystem& Fs() = 0;
    virtual std::string Folder() const = 0;
    virtual void Add(const std::string& name) = 0;
};

class CardInMemory : public Place {
  public:
    FileSystem& Fs() override { return card_; }
    std::string Folder() const override { return CaseInsensitiveFolder::kFolder; }
    void Add(const std::string& name) override { card_.Add(name); }

  private:
    CaseInsensitiveFolder card_;
};

class RealFolder : public Place {
  public:
    explicit RealFolder(std::string folder) : folder_(std::move(folder)) {}
    FileSystem& Fs() override { return SystemFileSystem(); }
    std::string Folder() const override { return folder_; }
    void Add(const std::string& name) override {
        std::FILE* file = std::fopen((folder_ + name).c_str(), "wb");
        ASSERT_NE(file, nullptr) << name;
        std::fclose(file);
    }

  private:
    std::string folder_;
};

// The loaded files get "X" before their names. "Xkuh.jpg" is there already, spelt so;
// "XFOTO.JPG" is "Xfoto.jpg" but for letter case; "Xbild.jpg" is free.
void ExpectTakenNamesFound(Place& place, bool ignoresCase) {
    const std::vector<std::string> loaded = {"bild.jpg", "foto.jpg", "kuh.jpg"};
    for (const std::string& name : loaded) {
        place.Add(name);
    }
    place.Add("XFOTO.JPG");
    place.Add("Xkuh.jpg");
    CountingFileSystem fs(place.Fs());

    const TestRunResult result = PrefixRun(fs, place.Folder(), loaded);

    std::vector<std::string> expected;
    if (ignoresCase) {
        expected = {"Xfoto.jpg", kExists};
    }
    expected.insert(expected.end(), {"Xkuh.jpg", kExists});
    EXPECT_EQ(result.ErrorLines, expected);
    EXPECT_EQ(fs.listings, 1);
    // At most one look, to learn whether the file system ignores letter case.
    EXPECT_LE(fs.inspections, 1);
}

TEST(TestRunListing, ANameSpeltOtherwiseIsTakenWhereLetterCaseIsIgnored) {
    {
        SCOPED_TRACE("a card in memory");
        CardInMemory card;
        ExpectTakenNamesFound(card, true);
    }
    {
        SCOPED_TRACE("a folder of this machine");
        TempDir dir;
        RealFolder folder(dir.Path());
        ExpectTakenNamesFound(folder, false);
    }
    {
        SCOPED_TRACE("an exFAT card through FUSE");
        TestMount mount(MountKind::ExfatFuse);
        if (mount.Folder().empty()) {
            GTEST_SKIP() << "cannot mount here: " << mount.WhyNot();
        }
        RealFolder card(mount.Folder());
        ExpectTakenNamesFound(card, true);
    }
}

// However many files a TEST checks, the folder is read once and no new name is looked up
// on its own; a folder that cannot be read is asked name by name, as before.
TEST(TestRunListing, OneReadingAnswersForEveryNewName) {
    TempDir dir;
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%d.jpg", i);
        names.emplace_back(name);
        dir.Touch(names.back());
    }
    dir.Touch("XIMG_7.jpg");
    dir.MakeFolder("XIMG_8.jpg");
    CountingFileSystem fs(SystemFileSystem());

    const TestRunResult result = PrefixRun(fs, dir.Path(), names);

    EXPECT_EQ(result.ErrorLines,
              (std::vector<std::string>{"XIMG_7.jpg", kExists, "XIMG_8.jpg", kExists}));
    EXPECT_EQ(fs.listings, 1);
    EXPECT_EQ(fs.inspections, 0);

    class Unreadable : public CountingFileSystem {
      public:
        using CountingFileSystem::CountingFileSystem;
        int ListNames(const FolderHandle&, const std::string&, std::vector<std::string>&) override {
            ++listings;
            return EACCES;
        }
    } unreadable(SystemFileSystem());

    const TestRunResult asked = PrefixRun(unreadable, dir.Path(), names);

    EXPECT_EQ(asked.ErrorLines, result.ErrorLines);
    EXPECT_EQ(unreadable.listings, 1);
    EXPECT_EQ(unreadable.inspections, static_cast<int>(names.size()));
}

} // namespace
