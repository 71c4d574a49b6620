#include "platform/heap_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kLargestHeapBlock = 32 << 20; // the allocator's highest threshold
constexpr std::size_t kGrowthBlock = std::size_t{1} << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t kChunkHeader = 2 * sizeof(std::size_t); // the allocator's, per block

// The block that holds the heap below the span; volatile like the growth block below.
void* volatile heldBelowTheSpan = nullptr;

std::uintptr_t HeapEnd() {
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

std::uintptr_t HugePageAbove(std::uintptr_t address) {
    return (address + kHugePage - 1) & ~(kHugePage - 1);
}

// The allocator's own settings again (its defaults), where the span could not be made: a
// heap that cannot grow (strict overcommit) must not be asked for 64 MiB at every step.
bool GiveUp() {
    constexpr int kAllocatorDefault = 128 << 10;
    ::mallopt(M_TOP_PAD, kAllocatorDefault);
    ::mallopt(M_TRIM_THRESHOLD, kAllocatorDefault);
    ::mallopt(M_MMAP_THRESHOLD, kAllocatorDefault);
    return false;
}

} // namespace

bool PrepareHeapOnHugePages() {
    if (::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) != 1 ||
        ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHugePageHeapSpan)) != 1 ||
        ::mallopt(M_TOP_PAD, static_cast<int>(kHugePageHeapSpan)) != 1) {
        return GiveUp();
    }
    const std::uintptr_t before = HeapEnd();
    // A block larger than the heap's free end makes it grow, by the span on top. Through a
    // volatile pointer, so that the compiler keeps the allocation it could otherwise drop.
    void* volatile block = std::malloc(kGrowthBlock);
    const std::uintptr_t after = HeapEnd();
    // The allocator wrote behind the block: that page is on a small page now, and so is the
    // rest of its huge page, which therefore stays out of the span.
    const auto blockEnd = reinterpret_cast<std::uintptr_t>(block) + kGrowthBlock + kChunkHeader;
    std::free(block);
    if (before == static_cast<std::uintptr_t>(-1) || after <= before) {
        return GiveUp();
    }
    const std::uintptr_t start = HugePageAbove(std::max(before, blockEnd + 1));
    const std::uintptr_t end = after & ~(kHugePage - 1);
    if (end <= start ||
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) != 0) {
        return GiveUp();
    }
    // The next blocks come from the heap's free end, which begins below the span, on small
    // pages. A block that is never used takes that part (only its header is ever touched), so
    // that a run's blocks lie in the span from the first.
    const std::uintptr_t freeEnd = after - ::mallinfo2().keepcost;
    if (start > freeEnd + kChunkHeader) {
        heldBelowTheSpan = std::malloc(start - freeEnd - kChunkHeader);
    }
    return true;
}
