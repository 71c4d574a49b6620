// What the real file system's existence tests say about each kind of entry, links to them
// and links that lead nowhere; the same calls on names in a folder held open; and how a
// folder and a name are joined.
#include <cerrno>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>
#include <vector>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"

TEST(FileSystemTest, EachExistenceTestKnowsEveryKindOfEntry) {
    TempDir dir;
    dir.Touch("file");
    dir.MakeFolder("folder");
    ASSERT_EQ(::symlink((dir / "file").c_str(), (dir / "link to file").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "folder").c_str(), (dir / "link to folder").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "missing").c_str(), (dir / "dangling link").c_str()), 0);

    const struct {
        const char* name;
        bool entryExists, existsFollowingLinks, isFile, isFolder;
    } cases[] = {
        {"file", true, true, true, false},
        {"folder", true, true, false, true},
        {"link to file", true, true, true, false},
        {"link to folder", true, true, false, true},
        {"dangling link", true, false, false, false},
        {"missing", false, false, false, false},
    };
    FileSystem& fs = SystemFileSystem();
    for (const auto& c : cases) {
        const std::string path = dir / c.name;
        EXPECT_EQ(EntryExists(fs, Here(), path), c.entryExists) << c.name;
        EXPECT_EQ(ExistsFollowingLinks(fs, Here(), path), c.existsFollowingLinks) << c.name;
        EXPECT_EQ(IsFile(fs, Here(), path), c.isFile) << c.name;
        EXPECT_EQ(IsFolder(fs, Here(), path), c.isFolder) << c.name;
    }
}

TEST(PathsTest, JoinPathPutsExactlyOneSlashBetweenFolderAndName) {
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"/home/anna", "a.jpg", "/home/anna/a.jpg"},
        {"/home/anna/", "a.jpg", "/home/anna/a.jpg"},
        {"/", "a.jpg", "/a.jpg"},
        {"", "a.jpg", "/a.jpg"},
        {"/home/anna", "", "/home/anna/"},
        {"/home/b\xFF", "c\xE9.txt", "/home/b\xFF/c\xE9.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinPath(c.folder, c.name), c.path) << c.folder << " + " << c.name;
    }
}

// A folder held open answers every call on its entries as the path of folder and name does,
// also when it was reached through a link to it; where it cannot be opened, every call on it
// fails as the joined path does.
TEST(FolderHandleTest, CallsOnNamesAnswerAsTheJoinedPathsDo) {
    TempDir dir;
    dir.MakeFolder("real");
    ASSERT_EQ(::symlink((dir / "real").c_str(), (dir / "linked").c_str()), 0);
    dir.Touch("real/file", "content");
    dir.Touch("real/other", "other");
    dir.MakeFolder("real/folder");
    ASSERT_EQ(::symlink("file", (dir / "real/link").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (dir / "real/dangling").c_str()), 0);

    FileSystem& fs = SystemFileSystem();
    for (const char* through : {"real/", "linked/", "missing folder/"}) {
        const FolderHandle folder(fs, dir / through);
        EXPECT_EQ(folder.Fd() >= 0, std::string(through) != "missing folder/") << through;
        for (const char* name : {"file", "folder", "link", "dangling", "missing", ""}) {
            EXPECT_EQ(EntryExists(fs, folder, name), EntryExists(fs, Here(), folder.Join(name)))
                << through << name;
            EXPECT_EQ(SameEntry(fs, folder, name, "file"),
                      SameEntry(fs, Here(), folder.Join(name), folder.Join("file")))
                << through << name;
        }
    }

    const struct {
        const char* from;
        const char* to;
        int error;
        std::set<std::string> namesAfter;
    } renames[] = {
        {"file", "renamed", 0, {"renamed", "other", "folder", "link", "dangling"}},
        {"renamed", "other", EEXIST, {"renamed", "other", "folder", "link", "dangling"}},
        {"renamed", "dangling", EEXIST, {"renamed", "other", "folder", "link", "dangling"}},
        {"missing", "free", ENOENT, {"renamed", "other", "folder", "link", "dangling"}},
        // An empty name renames nothing.
        {"renamed", "", ENOENT, {"renamed", "other", "folder", "link", "dangling"}},
        {"renamed", "file", 0, {"file", "other", "folder", "link", "dangling"}},
    };
    const FolderHandle linked(fs, dir / "linked/");
    for (const auto& r : renames) {
        EXPECT_EQ(RenameNoReplace(fs, linked, r.from, r.to), r.error) << r.from << ">" << r.to;
        std::set<std::string> inReal;
        for (const char* name : {"file", "renamed", "other", "folder", "link", "dangling"}) {
            if (EntryExists(fs, Here(), dir / (std::string("real/") + name))) {
                inReal.insert(name);
            }
        }
        EXPECT_EQ(inReal, r.namesAfter) << r.from << ">" << r.to;
    }
    EXPECT_EQ(dir.Read("real/file"), "content");
    EXPECT_EQ(dir.Read("real/other"), "other");
}

// A run's listing is read once, at its first question; the run's own renames are noted in
// it, and a folder that cannot be read lists every name (so nothing is taken for a spelling
// of something else).
TEST(FolderListingTest, ReadOnceAndKeptTrueForTheRunsOwnRenames) {
    class CountingReads : public ForwardingFileSystem {
      public:
        CountingReads() : ForwardingFileSystem(SystemFileSystem()) {}
        int ListNames(const FolderHandle& folder, const std::string& name,
                      std::vector<std::string>& names) override {
            ++reads;
            return ForwardingFileSystem::ListNames(folder, name, names);
        }
        int reads = 0;
    } fs;
    TempDir dir;
    dir.Touch("Foto.JPG");
    dir.Touch("b\xFF.txt");
    const FolderHandle folder(fs, dir.Path());
    FolderListing listing(fs, folder);
    listing.Renamed("never", "read yet"); // nothing to note before the first reading
    EXPECT_EQ(fs.reads, 0);

    EXPECT_TRUE(listing.Lists("Foto.JPG"));
    EXPECT_TRUE(listing.Lists("b\xFF.txt"));
    EXPECT_FALSE(listing.Lists("foto.jpg"));
    EXPECT_FALSE(listing.Lists("read yet"));
    EXPECT_FALSE(listing.Lists("."));
    listing.Renamed("Foto.JPG", "foto.jpg");
    EXPECT_FALSE(listing.Lists("Foto.JPG"));
    EXPECT_TRUE(listing.Lists("foto.jpg"));
    EXPECT_EQ(fs.reads, 1);

    FolderListing sub(fs, Here(), dir / "missing/");
    EXPECT_TRUE(sub.Lists("anything"));
}
