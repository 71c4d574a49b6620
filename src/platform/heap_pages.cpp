#include "platform/heap_pages.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kLargestHeapBlock = 32 << 20; // the allocator's highest threshold
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

std::uintptr_t HeapEnd() {
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

} // namespace

bool PrepareHeapOnHugePages() {
    if (::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) != 1 ||
        ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHugePageHeapSpan)) != 1 ||
        ::mallopt(M_TOP_PAD, static_cast<int>(kHugePageHeapSpan)) != 1) {
        return false;
    }
    const std::uintptr_t before = HeapEnd();
    // A block larger than the heap's free end makes it grow, by the span on top. Through a
    // volatile pointer, so that the compiler keeps the allocation it could otherwise drop.
    void* volatile block = std::malloc(std::size_t{1} << 20);
    const std::uintptr_t after = HeapEnd();
    std::free(block);
    if (before == static_cast<std::uintptr_t>(-1) || after <= before) {
        return false;
    }
    const std::uintptr_t start = (before + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = after & ~(kHugePage - 1);
    return end > start &&
           ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
}
