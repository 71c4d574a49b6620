// What a folder's file system counts in a name's length: told from its mount's type, found by
// the folder's device in the mountinfo text, and on a real exFAT card through FUSE.
#include "platform/name_unit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "support/temp_dir.h"
#include "support/test_mount.h"

namespace {

// Only the exact type names listed give Utf16. "exfatx" and "fuse.exfatx" show that a name merely
// beginning with a known one still gives Bytes, and an unknown or empty type gives Bytes too.
TEST(NameUnit, FileSystemsFromWindowsCountUtf16Units) {
    struct Case {
        const char* type;
        NameUnit unit;
    };
    const Case cases[] = {
        {"ext4", NameUnit::Bytes},          {"btrfs", NameUnit::Bytes},
        {"tmpfs", NameUnit::Bytes},         {"nfs4", NameUnit::Bytes},
        {"fuse.sshfs", NameUnit::Bytes},    {"fuse.bindfs", NameUnit::Bytes},
        {"fuse", NameUnit::Bytes},          {"", NameUnit::Bytes},
        {"vfat", NameUnit::Utf16},          {"msdos", NameUnit::Utf16},
        {"exfat", NameUnit::Utf16},         {"ntfs3", NameUnit::Utf16},
        {"cifs", NameUnit::Utf16},          {"smb3", NameUnit::Utf16},
        {"fuseblk", NameUnit::Utf16},       {"fuse.exfat", NameUnit::Utf16},
        {"fuseblk.exfat", NameUnit::Utf16}, {"fuse.ntfs-3g", NameUnit::Utf16},
        {"exfatx", NameUnit::Bytes},        {"fuse.exfatx", NameUnit::Bytes},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameUnitOfMountType(c.type), c.unit) << c.type;
    }
}

// Each line holds the device as major:minor in its third field and the type right after the " - "
// separator. Optional fields before the separator (shared:7 master:2) and an escaped space in the
// mount point must not shift the type that is read. A device found on no line gives the empty
// type.
TEST(NameUnit, TheMountIsFoundByItsDevice) {
    const std::string mountinfo =
        "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "45 22 7:0 / /media/karte rw,nosuid - fuseblk /dev/loop0 rw,user_id=0\n"
        "46 22 0:52 / /mnt/a\\040b rw shared:7 master:2 - cifs //nas/fotos rw\n"
        "broken line\n";
    EXPECT_EQ(MountTypeOfDevice(makedev(7, 0), mountinfo), "fuseblk");
    EXPECT_EQ(MountTypeOfDevice(makedev(8, 2), mountinfo), "ext4");
    EXPECT_EQ(MountTypeOfDevice(makedev(0, 52), mountinfo), "cifs");
    EXPECT_EQ(MountTypeOfDevice(makedev(0, 5), mountinfo), "");
}

// `NameUnitOfFolder` gets only a descriptor opened with `O_PATH`. Such a descriptor allows no
// reading of the folder's entries, so the unit has to come from the descriptor itself.
TEST(NameUnit, AnExfatCardCountsUtf16AndATemporaryFolderBytes) {
    TempDir dir;
    const int local = ::open(dir.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(local, 0);
    EXPECT_EQ(NameUnitOfFolder(local), NameUnit::Bytes);
    ::close(local);

    // Mounting may need FUSE and permissions the test machine lacks. `Folder()` is then empty and
    // the test is skipped, with the reason, instead of failing.
    TestMount mount(MountKind::ExfatFuse);
    if (mount.Folder().empty()) {
        GTEST_SKIP() << "cannot mount here: " << mount.WhyNot();
    }
    const int card = ::open(mount.Folder().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(card, 0);
    EXPECT_EQ(NameUnitOfFolder(card), NameUnit::Utf16);
    ::close(card);
}

} // namespace
