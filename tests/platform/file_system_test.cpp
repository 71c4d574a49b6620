// What the real file system's existence tests say about each kind of entry, links to them
// and links that lead nowhere; the same calls on names in a folder held open; and how a
// folder and a name are joined.
#include <cerrno>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/paths.h"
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
        EXPECT_EQ(fs.EntryExists(path), c.entryExists) << c.name;
        EXPECT_EQ(fs.ExistsFollowingLinks(path), c.existsFollowingLinks) << c.name;
        EXPECT_EQ(fs.IsFile(path), c.isFile) << c.name;
        EXPECT_EQ(fs.IsFolder(path), c.isFolder) << c.name;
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
// also when it was reached through a link to it; where it cannot be opened, the calls go by
// path.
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
            EXPECT_EQ(fs.EntryExistsAt(folder, name), fs.EntryExists(folder.Join(name)))
                << through << name;
            EXPECT_EQ(fs.SameEntryAt(folder, name, "file"),
                      fs.SameEntry(folder.Join(name), folder.Join("file")))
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
        // An empty name is the folder itself, as the joined path is.
        {"renamed", "", EEXIST, {"renamed", "other", "folder", "link", "dangling"}},
        {"renamed", "file", 0, {"file", "other", "folder", "link", "dangling"}},
    };
    const FolderHandle linked(fs, dir / "linked/");
    for (const auto& r : renames) {
        EXPECT_EQ(fs.RenameNoReplaceAt(linked, r.from, r.to), r.error) << r.from << ">" << r.to;
        std::set<std::string> inReal;
        for (const char* name : {"file", "renamed", "other", "folder", "link", "dangling"}) {
            if (fs.EntryExists(dir / (std::string("real/") + name))) {
                inReal.insert(name);
            }
        }
        EXPECT_EQ(inReal, r.namesAfter) << r.from << ">" << r.to;
    }
    EXPECT_EQ(dir.Read("real/file"), "content");
    EXPECT_EQ(dir.Read("real/other"), "other");
}
