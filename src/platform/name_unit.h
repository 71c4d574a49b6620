// Telling what a folder's file system counts in a name's length, from the type the system
// gives its mount (/proc/self/mountinfo): the file systems that come from Windows keep names
// as UTF-16 and count its units, all others count bytes.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/file_system.h"

// What a file system of this mount type counts ("vfat", "exfat", "fuseblk", "ext4", ...).
// A block device through FUSE ("fuseblk") is NTFS or exFAT in practice.
NameUnit NameUnitOfMountType(std::string_view type);

// The mount type of the file system on device `device` in the text of a mountinfo file;
// empty when no line names that device.
std::string MountTypeOfDevice(dev_t device, std::string_view mountinfo);

// What the file system of the open folder `fd` (or AT_FDCWD) counts; bytes when it cannot
// be told.
NameUnit NameUnitOfFolder(int fd);
