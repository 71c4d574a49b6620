// What the real file system's existence tests say about each kind of entry, links to them
// and links that lead nowhere; and how a folder and a name are joined.
#include <gtest/gtest.h>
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
