// The heap's huge-page span: blocks taken after the preparation lie in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/heap_pages.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif
#else
constexpr bool kSanitizerAllocator = false;
#endif

// The flags (VmFlags) of the mapping that holds [address, address + size), or "" when no
// single mapping holds it.
std::string FlagsOfMappingHolding(std::uintptr_t address, std::size_t size) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool holding = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-' &&
            line.find(' ') != std::string::npos) {
            holding = start <= address && address + size <= end;
            continue;
        }
        if (holding && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return "";
}

TEST(HeapPages, BlocksAfterThePreparationLieInTheAdvisedSpan) {
    if (kSanitizerAllocator) {
        GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    }
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    }
    ASSERT_TRUE(PrepareHeapOnHugePages());
    // Small blocks, as the names of a run: once the heap's free ones are used up, they come
    // from the span.
    std::vector<void*> names(20000);
    for (void*& name : names) {
        name = std::malloc(48);
    }
    const std::string nameFlags =
        FlagsOfMappingHolding(reinterpret_cast<std::uintptr_t>(names.back()), 48);
    for (void* name : names) {
        std::free(name);
    }
    EXPECT_NE(nameFlags.find(" hg"), std::string::npos) << "mapping flags: " << nameFlags;

    // Large enough that the allocator would otherwise map it on its own, small enough for
    // the span: the arrays of a large run are of this kind.
    constexpr std::size_t kBlock = std::size_t{4} << 20;
    void* volatile block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    const std::string flags =
        FlagsOfMappingHolding(reinterpret_cast<std::uintptr_t>(block), kBlock);
    std::free(block);
    EXPECT_NE(flags.find(" hg"), std::string::npos) << "mapping flags: " << flags;
}

} // namespace
