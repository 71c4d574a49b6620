// The unit of a name's length by the mount type of its file system.
#include "platform/name_unit.h"

#include <array>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

constexpr std::string_view kMountInfo = "/proc/self/mountinfo";

// Mount types whose names are UTF-16.
constexpr std::array<std::string_view, 9> kUtf16Types = {
    "vfat", "msdos", "exfat", "ntfs", "ntfs3", "cifs", "smb3", "smbfs", "fuseblk",
};

// A FUSE mount's type may carry the file system's own name after a dot ("fuse.exfat",
// "fuseblk.ntfs-3g").
constexpr std::array<std::string_view, 4> kUtf16Subtypes = {"exfat", "ntfs", "ntfs-3g",
                                                            "lowntfs-3g"};

// The field of a mountinfo line after the separator " - ": the type, then source and options.
std::string_view TypeField(std::string_view line) {
    const auto separator = line.find(" - ");
    if (separator == std::string_view::npos) {
        return {};
    }
    std::string_view rest = line.substr(separator + 3);
    return rest.substr(0, rest.find(' '));
}

} // namespace

NameUnit NameUnitOfMountType(std::string_view type) {
    for (const std::string_view utf16 : kUtf16Types) {
        if (type == utf16) {
            return NameUnit::Utf16;
        }
    }
    if (type.starts_with("fuse")) {
        const auto dot = type.find('.');
        if (dot != std::string_view::npos) {
            const std::string_view subtype = type.substr(dot + 1);
            for (const std::string_view utf16 : kUtf16Subtypes) {
                if (subtype == utf16) {
                    return NameUnit::Utf16;
                }
            }
        }
    }
    return NameUnit::Bytes;
}

std::string MountTypeOfDevice(dev_t device, std::string_view mountinfo) {
    const std::string wanted = std::to_string(major(device)) + ':' + std::to_string(minor(device));
    while (!mountinfo.empty()) {
        const auto end = mountinfo.find('\n');
        const std::string_view line = mountinfo.substr(0, end);
        mountinfo = end == std::string_view::npos ? std::string_view() : mountinfo.substr(end + 1);
        // Mount id, parent id, then the device as major:minor.
        const auto first = line.find(' ');
        const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
        if (second == std::string_view::npos) {
            continue;
        }
        const std::string_view rest = line.substr(second + 1);
        if (rest.substr(0, rest.find(' ')) == wanted) {
            return std::string(TypeField(line));
        }
    }
    return {};
}

NameUnit NameUnitOfFolder(int fd) {
    struct stat st {};
    if (::fstatat(fd, ".", &st, 0) != 0) {
        return NameUnit::Bytes;
    }
    std::ifstream file{std::string(kMountInfo)};
    if (!file) {
        return NameUnit::Bytes;
    }
    const std::string text(std::istreambuf_iterator<char>(file), {});
    return NameUnitOfMountType(MountTypeOfDevice(st.st_dev, text));
}
