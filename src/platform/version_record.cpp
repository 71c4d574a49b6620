// The version record: the block embedded in every program that links this file, and the
// reader that finds it in an ELF file through the file's section table.
#include "platform/version_record.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <vector>

#include "build_config.h"

namespace {
// ParseVersionRecord takes values only from a block whose first NUL-ended part is exactly this
// text, so a block with any other heading reads as an empty record.
constexpr std::string_view kHeading = "Morvelan version record 1";

// One key of the record: the text written before '=', the VersionRecord member the parser fills
// for it, and the value this build writes after the '='.
struct Entry {
    std::string_view key;
    std::string VersionRecord::*field;
    std::string_view value; // what this build embeds
};

// The block lists the entries in this order, but the parser matches by key, so the order of a read
// block does not matter.
constexpr Entry kEntries[] = {
    {"FileVersion", &VersionRecord::FileVersion, build_config::kFileVersion},
    {"ProductName", &VersionRecord::ProductName, build_config::kProductName},
    {"LegalCopyright", &VersionRecord::LegalCopyright, build_config::kLegalCopyright},
    {"OriginalFilename", &VersionRecord::OriginalFilename, build_config::kOriginalFilename},
    {"InternalName", &VersionRecord::InternalName, build_config::kInternalName},
    {"FileDescription", &VersionRecord::FileDescription, build_config::kFileDescription},
    {"ProductVersion", &VersionRecord::ProductVersion, build_config::kProductVersion},
};

// The heading and its NUL, then key, '=', value and NUL for each entry. Example: the 25-character
// heading takes 26 bytes, and "FileVersion" with a value "1.2" takes 11 + 1 + 3 + 1 = 16 more.
constexpr std::size_t BlockSize() {
    std::size_t size = kHeading.size() + 1;
    for (const Entry& entry : kEntries) {
        size += entry.key.size() + 1 + entry.value.size() + 1;
    }
    return size;
}

// Filled at compile time from the same kEntries as BlockSize, so `at` ends exactly at the array's
// end and the last byte is the NUL after the last value. A value must hold no NUL byte: the parser
// would end it there.
constexpr std::array<char, BlockSize()> MakeBlock() {
    std::array<char, BlockSize()> block{};
    std::size_t at = 0;
    const auto put = [&](std::string_view text) {
        for (char c : text) {
            block[at++] = c;
        }
    };
    put(kHeading);
    block[at++] = '\0';
    for (const Entry& entry : kEntries) {
        put(entry.key);
        block[at++] = '=';
        put(entry.value);
        block[at++] = '\0';
    }
    return block;
}

// The record as this build embeds it; kept by the linker although no code reads it.
[[gnu::used, gnu::section(".morvelan.version")]] const std::array<char, BlockSize()>
    kEmbeddedBlock = MakeBlock();

// The largest record section we read, and the most sections we look through.
constexpr std::uint64_t kMaxSectionSize = 64 * 1024;
// Caps the count taken from section 0's size field, which a damaged file can set to any 64-bit
// number, before the loop runs that many times.
constexpr std::uint64_t kMaxSections = 1 << 20;
constexpr std::uint16_t kExtendedIndex = 0xffff; // SHN_XINDEX
constexpr std::uint32_t kNoBits = 8;             // SHT_NOBITS

// Reads ELF fields of either width and byte order from a file, checking every range.
class ElfFile {
  public:
    // A file that cannot be opened leaves the stream failed, so every Read, and with it
    // ReadHeader, returns false.
    explicit ElfFile(const std::string& path) : in_(path, std::ios::binary) {}

    // Checks the ELF identification: the four magic bytes, the class (1 for 32-bit, 2 for 64-bit)
    // and the data encoding (1 for little-endian, 2 for big-endian). Field and Word depend on what
    // it sets, so it must succeed before they are used.
    bool ReadHeader() {
        std::array<char, 6> ident{};
        if (!Read(0, ident.data(), ident.size())) {
            return false;
        }
        if (ident[0] != '\x7f' || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F') {
            return false;
        }
        if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2)) {
            return false;
        }
        wide_ = ident[4] == 2;
        bigEndian_ = ident[5] == 2;
        return true;
    }

    bool wide() const { return wide_; }

    // An unsigned field of `size` bytes at `offset`.
    std::optional<std::uint64_t> Field(std::uint64_t offset, int size) {
        // `size` is at most 8, the width of `bytes`. Example: the little-endian bytes 34 12 with
        // size 2 are taken as bytes[1] and then bytes[0], giving 0x1234.
        std::array<unsigned char, 8> bytes{};
        if (!Read(offset, bytes.data(), static_cast<std::size_t>(size))) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) {
            const unsigned char byte = bigEndian_ ? bytes[i] : bytes[size - 1 - i];
            value = (value << 8) | byte;
        }
        return value;
    }
    // A field whose width is that of an address (4 or 8 bytes).
    std::optional<std::uint64_t> Word(std::uint64_t offset) { return Field(offset, wide_ ? 8 : 4); }

    // Seeks before every read, so fields can be read in any order. Succeeds only when all `size`
    // bytes arrived, so a field beyond the file's end fails instead of reading as zeros.
    bool Read(std::uint64_t offset, void* out, std::size_t size) {
        if (!in_ ||
            offset > static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max())) {
            return false;
        }
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
        return in_ && static_cast<std::size_t>(in_.gcount()) == size;
    }

  private:
    std::ifstream in_;
    bool wide_ = false;
    bool bigEndian_ = false;
};

// The parts of a section header this reader needs; `name` is an offset into the section that holds
// the names.
struct Section {
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t link = 0;
};

// Header layout per ELF class: sh_offset, sh_size and sh_link lie at 16, 20 and 24 in a 32-bit
// file and at 24, 32 and 40 in a 64-bit one. Any field that cannot be read gives no section.
std::optional<Section> SectionAt(ElfFile& elf, std::uint64_t header) {
    Section section;
    const auto name = elf.Field(header, 4);
    const auto type = elf.Field(header + 4, 4);
    const auto offset = elf.Word(header + (elf.wide() ? 24 : 16));
    const auto size = elf.Word(header + (elf.wide() ? 32 : 20));
    const auto link = elf.Field(header + (elf.wide() ? 40 : 24), 4);
    if (!name || !type || !offset || !size || !link) {
        return std::nullopt;
    }
    return Section{static_cast<std::uint32_t>(*name), static_cast<std::uint32_t>(*type), *offset,
                   *size, static_cast<std::uint32_t>(*link)};
}

std::optional<std::string> SectionBytes(ElfFile& elf, const Section& section) {
    // A NOBITS section has no bytes in the file. The size is checked before the string is
    // allocated, so a damaged size cannot ask for a huge buffer.
    if (section.type == kNoBits || section.size > kMaxSectionSize) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(section.size), '\0');
    if (!elf.Read(section.offset, bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> FindRecordSection(const std::string& path) {
    ElfFile elf(path);
    if (!elf.ReadHeader()) {
        return std::nullopt;
    }
    const bool wide = elf.wide();
    // e_shoff, e_shentsize, e_shnum and e_shstrndx. An offset of 0 means the file has no section
    // table. A smaller entry size is refused so that every field SectionAt reads stays inside its
    // own entry.
    const auto tableOffset = elf.Word(wide ? 40 : 32);
    const auto entrySize = elf.Field(wide ? 58 : 46, 2);
    auto count = elf.Field(wide ? 60 : 48, 2);
    auto namesIndex = elf.Field(wide ? 62 : 50, 2);
    if (!tableOffset || !entrySize || !count || !namesIndex || *tableOffset == 0 ||
        *entrySize < (wide ? 64u : 40u)) {
        return std::nullopt;
    }
    // Files with very many sections keep the count and the names' index in section 0.
    if (*count == 0 || *namesIndex == kExtendedIndex) {
        const auto first = SectionAt(elf, *tableOffset);
        if (!first) {
            return std::nullopt;
        }
        if (*count == 0) {
            count = first->size;
        }
        if (*namesIndex == kExtendedIndex) {
            namesIndex = first->link;
        }
    }
    if (*count > kMaxSections || *namesIndex >= *count) {
        return std::nullopt;
    }
    // namesIndex is below count, which is at most 2^20, and entrySize fits in 16 bits, so their
    // product stays below 2^36.
    const auto names = SectionAt(elf, *tableOffset + *namesIndex * *entrySize);
    if (!names || names->type == kNoBits) {
        return std::nullopt;
    }
    const std::string_view wanted(kVersionRecordSection);
    // Room for the wanted name plus its NUL: 17 + 1 = 18 bytes. A longer name such as
    // ".morvelan.versionX" fails because its 18th byte is not NUL.
    std::string name(wanted.size() + 1, '\0');
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto section = SectionAt(elf, *tableOffset + i * *entrySize);
        if (!section) {
            return std::nullopt;
        }
        // The name must lie inside the names section and end right after the wanted text.
        if (section->name > names->size || names->size - section->name < name.size()) {
            continue;
        }
        if (!elf.Read(names->offset + section->name, name.data(), name.size())) {
            continue;
        }
        if (std::string_view(name.data(), wanted.size()) == wanted && name.back() == '\0') {
            return SectionBytes(elf, *section);
        }
    }
    return std::nullopt;
}
} // namespace

// Splits at NUL bytes. A final NUL adds no empty part because the loop ends when start reaches the
// end. Example: "H\0A=1\0\0" gives "H", "A=1" and "", and the empty part has no '=' and is
// skipped.
VersionRecord ParseVersionRecord(std::string_view section) {
    VersionRecord record;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start < section.size()) {
        std::size_t end = section.find('\0', start);
        if (end == std::string_view::npos) {
            end = section.size();
        }
        parts.push_back(section.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty() || parts.front() != kHeading) {
        return record;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::size_t equals = parts[i].find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = parts[i].substr(0, equals);
        for (const Entry& entry : kEntries) {
            if (entry.key == key) {
                // Split at the first '=', so a value may contain '='. When a key appears twice,
                // the later value wins. Unknown keys match no entry and are dropped.
                record.*entry.field = std::string(parts[i].substr(equals + 1));
            }
        }
    }
    return record;
}

VersionRecord ReadVersionRecord(const std::string& path) {
    const std::optional<std::string> section = FindRecordSection(path);
    return section ? ParseVersionRecord(*section) : VersionRecord{};
}

// The whole array, including the NUL that ends the last value.
std::string_view EmbeddedVersionRecord() {
    return std::string_view(kEmbeddedBlock.data(), kEmbeddedBlock.size());
}

// readlink adds no NUL and cuts a longer path without saying so. A result that fills the buffer
// may therefore be cut, so the buffer doubles (256, 512, ...) until the length is below its size.
std::string RunningProgramPath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return std::string();
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}
