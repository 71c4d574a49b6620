// A rename to another spelling of the same name on file systems that ignore letter case:
// through the file-system seam, and on a real case-insensitive file system where the test
// can mount one.
#include "platform/rename_respelling.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "support/case_insensitive_folder.h"
#include "support/temp_dir.h"
#include "support/test_mount.h"

namespace {

const std::string kCard = CaseInsensitiveFolder::kFolder;

bool IsPassage(const std::string& path) {
    return path.rfind(kCard + std::string(kRespellingPassagePrefix), 0) == 0;
}

// The rename as a run does it: names in the folder held open, with the folder's listing.
int Respell(FileSystem& fs, const std::string& path, const std::string& from,
            const std::string& to) {
    const FolderHandle folder(fs, path);
    FolderListing listing(fs, folder);
    return RenameNoReplaceRespelling(fs, folder, listing, from, to);
}

bool FindsItself(FileSystem& fs, const std::string& path, const std::string& from,
                 const std::string& to) {
    const FolderHandle folder(fs, path);
    FolderListing listing(fs, folder);
    return IsOtherSpellingOfItself(fs, folder, listing, from, to);
}

// Where a plain rename respells the entry (exFAT through FUSE), that one call does it; where
// the file system takes it and keeps the old spelling (a kernel's rename of an entry onto
// itself), the file goes through a fresh name.
TEST(RenameRespelling, SameFileUnderAnotherSpellingInOneCallOrThroughAFreshName) {
    struct Case {
        const char* label;
        bool keepsSpelling;
        std::string to;
        // Refuses some renames: (from, to, how many renames came before) -> error or 0.
        std::function<int(const std::string&, const std::string&, std::size_t)> refuse;
        int result;
        std::set<std::string> namesAfter;
        std::size_t renames;
        std::size_t plainRenames;
    };
    const Case cases[] = {
        {"a free name: one step", false, "Urlaub.jpg", nullptr, 0, {"Urlaub.jpg", "b.txt"}, 1, 0},
        {"letter case only: one plain rename",
         false,
         "img_0001.jpg",
         nullptr,
         0,
         {"img_0001.jpg", "b.txt"},
         1,
         1},
        {"letter case only, the plain rename changes nothing: away and back under the new "
         "spelling",
         true,
         "img_0001.jpg",
         nullptr,
         0,
         {"img_0001.jpg", "b.txt"},
         3,
         1},
        {"another file bears the name in other letters",
         false,
         "B.TXT",
         nullptr,
         EEXIST,
         {"IMG_0001.JPG", "b.txt"},
         1,
         0},
        {"the fresh name is taken: the next one",
         true,
         "img_0001.jpg",
         [](const std::string&, const std::string& to, std::size_t before) {
             return IsPassage(to) && before == 1 ? EEXIST : 0;
         },
         0,
         {"img_0001.jpg", "b.txt"},
         4,
         1},
        {"the first step is refused: nothing moves",
         true,
         "img_0001.jpg",
         [](const std::string&, const std::string& to, std::size_t) {
             return IsPassage(to) ? EROFS : 0;
         },
         EROFS,
         {"IMG_0001.JPG", "b.txt"},
         2,
         1},
        {"the second step is refused: the file gets its old name back",
         true,
         "img_0001.jpg",
         [](const std::string& from, const std::string& to, std::size_t) {
             return IsPassage(from) && to == kCard + "img_0001.jpg" ? EACCES : 0;
         },
         EACCES,
         {"IMG_0001.JPG", "b.txt"},
         4,
         1},
    };
    for (const bool fuse : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            SCOPED_TRACE(fuse ? "an inode number per spelling" : "one inode number per file");
            CaseInsensitiveFolder card;
            card.inodePerSpelling = fuse;
            card.keepsSpellingOnPlainRename = c.keepsSpelling;
            card.Add("IMG_0001.JPG", "photo");
            card.Add("b.txt", "other");
            if (c.refuse) {
                card.refuse = [&](const std::string& from, const std::string& to) {
                    return c.refuse(from, to, card.renames.size() - 1);
                };
            }
            EXPECT_EQ(Respell(card, kCard, "IMG_0001.JPG", c.to), c.result);
            EXPECT_EQ(card.Names(), c.namesAfter);
            EXPECT_EQ(card.renames.size(), c.renames);
            EXPECT_EQ(card.plainRenames.size(), c.plainRenames);
            EXPECT_EQ(card.Content("b.txt"), "other");
            EXPECT_EQ(card.Content(c.result == 0 ? c.to : "IMG_0001.JPG"), "photo");
            if (c.renames >= 3) {
                EXPECT_TRUE(IsPassage(card.renames[1].second));
            }
            for (const auto& [from, to] : card.renames) {
                EXPECT_EQ(from.rfind(kCard, 0), 0u);
                EXPECT_EQ(to.rfind(kCard, 0), 0u);
            }
        }
}

// The first respelling of a run finds out whether a plain rename does it in that folder;
// the later ones take the way found, without reading the folder again.
TEST(RenameRespelling, TheFirstRespellingOfARunFindsTheWayForTheRest) {
    for (const bool keepsSpelling : {false, true}) {
        SCOPED_TRACE(keepsSpelling ? "a plain rename keeps the spelling"
                                   : "a plain rename respells");
        CaseInsensitiveFolder card;
        card.keepsSpellingOnPlainRename = keepsSpelling;
        card.Add("A.JPG", "first");
        card.Add("B.JPG", "second");
        card.Add("C.JPG", "third");
        const FolderHandle folder(card, kCard);
        FolderListing listing(card, folder);
        for (const char* name : {"A", "B", "C"}) {
            EXPECT_EQ(RenameNoReplaceRespelling(card, folder, listing, name + std::string(".JPG"),
                                                name + std::string(".jpg")),
                      0);
        }
        EXPECT_EQ(card.Names(), (std::set<std::string>{"A.jpg", "B.jpg", "C.jpg"}));
        EXPECT_EQ(card.Content("C.jpg"), "third");
        EXPECT_EQ(card.plainRenames.size(), keepsSpelling ? 1u : 3u);
        EXPECT_EQ(card.listings, 2); // once to tell the spellings apart, once to look
    }
}

// A file left under a fresh name by an earlier detour (both its ways on were blocked)
// does not block the next respelling: every detour takes a name of its own.
TEST(RenameRespelling, ALeftoverFreshNameDoesNotBlockTheNextRespelling) {
    CaseInsensitiveFolder card;
    card.keepsSpellingOnPlainRename = true;
    card.Add("A.JPG", "first");
    card.Add("B.JPG", "second");
    card.refuse = [](const std::string& from, const std::string&) {
        return IsPassage(from) ? EACCES : 0;
    };
    EXPECT_EQ(Respell(card, kCard, "A.JPG", "a.jpg"), EACCES);
    const std::string leftover = card.renames[1].second.substr(kCard.size());
    ASSERT_EQ(card.Names(), (std::set<std::string>{leftover, "B.JPG"}));

    card.refuse = nullptr;
    EXPECT_EQ(Respell(card, kCard, "B.JPG", "b.jpg"), 0);
    EXPECT_EQ(card.Names(), (std::set<std::string>{leftover, "b.jpg"}));
    EXPECT_EQ(card.Content(leftover), "first");
    EXPECT_EQ(card.Content("b.jpg"), "second");
}

// Two hard links are one file under two names too, yet the second name is no spelling of
// the first: the detour fails at its second step and leaves both names as they were.
TEST(RenameRespelling, AHardLinkIsNeverReplaced) {
    TempDir dir;
    dir.Touch("a.txt", "same file");
    ASSERT_EQ(::link((dir / "a.txt").c_str(), (dir / "b.txt").c_str()), 0);

    EXPECT_EQ(Respell(SystemFileSystem(), dir.Path(), "a.txt", "b.txt"), EEXIST);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(dir.Read("a.txt"), "same file");
}

// A small image with a file system that ignores letter case, loop-mounted in a temporary
// folder: ext4 with a case-folded folder, else FAT. Folder() is empty when neither could
// be made; WhyNot() then says why.
class CaseInsensitiveMount {
  public:
    CaseInsensitiveMount() {
        if (::geteuid() != 0) {
            whyNot_ = "mounting a file system image needs root";
            return;
        }
        mountPoint_ = dir_.MakeFolder("mnt");
        const std::string ext4 = TryExt4Casefold();
        if (!folder_.empty()) {
            return;
        }
        const std::string fat = TryFat();
        if (folder_.empty()) {
            whyNot_ = "ext4 with casefold: " + ext4 + "; FAT: " + fat;
        }
    }
    ~CaseInsensitiveMount() { Unmount(); }

    const std::string& Folder() const { return folder_; }
    const std::string& WhyNot() const { return whyNot_; }

  private:
    std::string Run(const std::vector<std::string>& args) {
        return RunForReason(args, dir_ / "output");
    }
    // Makes the image with `mkfs` (its last argument is the image) and mounts it with the
    // given type options.
    std::string FormatAndMount(std::vector<std::string> mkfs,
                               const std::vector<std::string>& type) {
        const std::string image = dir_ / "image";
        if (!MakeImage(image, kImageBytes)) {
            return "cannot make the image";
        }
        mkfs.push_back(image);
        if (std::string reason = Run(mkfs); !reason.empty()) {
            return reason;
        }
        std::vector<std::string> mount = {"mount", "-o", "loop"};
        mount.insert(mount.end(), type.begin(), type.end());
        mount.insert(mount.end(), {image, mountPoint_});
        std::string reason = Run(mount);
        mounted_ = reason.empty();
        return reason;
    }
    // Takes the folder when it finds a file under another spelling; else unmounts.
    std::string UseIfCaseIgnored(const std::string& folder) {
        std::ofstream(folder + "Probe") << "x";
        struct stat st {};
        const bool found = ::lstat((folder + "PROBE").c_str(), &st) == 0;
        ::unlink((folder + "Probe").c_str());
        if (!found) {
            Unmount();
            return "the folder still tells letter case apart";
        }
        folder_ = folder;
        return {};
    }
    std::string TryExt4Casefold() {
        std::string reason = FormatAndMount({"mkfs.ext4", "-q", "-F", "-O", "casefold"}, {});
        if (!reason.empty()) {
            if (!std::filesystem::exists("/sys/fs/ext4/features/casefold")) {
                reason += " (this kernel's ext4 has no casefold: "
                          "/sys/fs/ext4/features/casefold is missing)";
            }
            return reason;
        }
        const std::string folder = mountPoint_ + "folded/";
        ::mkdir(folder.c_str(), 0755);
        if (!(reason = Run({"chattr", "+F", folder})).empty()) {
            Unmount();
            return reason;
        }
        return UseIfCaseIgnored(folder);
    }
    std::string TryFat() {
        const std::string reason = FormatAndMount({"mkfs.fat"}, {"-t", "vfat"});
        return reason.empty() ? UseIfCaseIgnored(mountPoint_) : reason;
    }
    void Unmount() {
        if (mounted_ && ::umount2(mountPoint_.c_str(), 0) != 0) {
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
        }
        mounted_ = false;
        folder_.clear();
    }

    static constexpr off_t kImageBytes = 32 << 20;
    TempDir dir_;
    std::string mountPoint_;
    std::string folder_;
    std::string whyNot_;
    bool mounted_ = false;
};

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "lost+found") {
            names.insert(name);
        }
    }
    return names;
}

std::string ContentOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RenameRespelling, OnARealCaseInsensitiveFileSystem) {
    // An exFAT card through FUSE, where each spelling has an inode number of its own; else
    // a kernel file system that ignores letter case.
    TestMount exfat(MountKind::ExfatFuse);
    std::optional<CaseInsensitiveMount> mount;
    if (exfat.Folder().empty()) {
        mount.emplace();
        if (mount->Folder().empty()) {
            GTEST_SKIP() << "no case-insensitive file system can be mounted here: "
                         << exfat.WhyNot() << "; " << mount->WhyNot();
        }
    }
    const std::string folder = mount ? mount->Folder() : exfat.Folder();
    FileSystem& fs = SystemFileSystem();
    std::ofstream(folder + "IMG_0001.JPG") << "photo";
    std::ofstream(folder + "b.txt") << "other";

    // What the test run sees, and why a plain no-replace rename cannot do it.
    EXPECT_TRUE(EntryExists(fs, Here(), folder + "img_0001.jpg"));
    EXPECT_TRUE(FindsItself(fs, folder, "IMG_0001.JPG", "img_0001.jpg"));
    EXPECT_FALSE(FindsItself(fs, folder, "IMG_0001.JPG", "B.TXT"));
    EXPECT_EQ(RenameNoReplace(fs, Here(), folder + "IMG_0001.JPG", folder + "img_0001.jpg"),
              EEXIST);

    EXPECT_EQ(Respell(fs, folder, "IMG_0001.JPG", "img_0001.jpg"), 0);
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"b.txt", "img_0001.jpg"}));
    EXPECT_EQ(ContentOf(folder + "img_0001.jpg"), "photo");

    EXPECT_EQ(Respell(fs, folder, "img_0001.jpg", "B.TXT"), EEXIST);
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"b.txt", "img_0001.jpg"}));
    EXPECT_EQ(ContentOf(folder + "b.txt"), "other");
}

} // namespace
