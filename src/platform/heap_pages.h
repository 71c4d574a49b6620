// The heap of a short run over a large folder: hundreds of thousands of small strings and a
// few large arrays, each page of them touched first in a page fault. Where a fault costs
// more than the work done on its page (as in many virtual machines), those faults were the
// larger part of what a 100,000-file run spent beyond its system calls; on huge pages the
// same run takes a few dozen.
#pragma once

#include <cstddef>

// How far the heap grows at a time, and the part of it advised for huge pages.
inline constexpr std::size_t kHugePageHeapSpan = std::size_t{64} << 20;

// Makes the heap grow in one step of kHugePageHeapSpan, keeps that span when its end is
// freed, takes blocks of up to 32 MiB from it instead of from mappings of their own, and
// advises the span for huge pages (the kernel may still give small ones). Call it first in
// main, before the work. Nothing changes but speed and resident memory (which grows in steps
// of up to 2 MiB); beyond the span the heap grows in steps of the same size, on small pages.
// False where the allocator or the kernel did not take it (under a sanitizer's allocator,
// for one): the allocator's own settings are back, and the run works as before.
bool PrepareHeapOnHugePages();
