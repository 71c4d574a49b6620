// The open dialog's order of a folder, which --all of the command line loads in as well.
#include "filelist/folder_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

} // namespace
