// How the process's allocator keeps freed memory for reuse.
//
// A scan allocates and frees a few megabytes of scratch per photo on every
// worker thread (the resampler's rows, the bands of the analysis walk). By
// default glibc hands the free top of each thread's heap back to the kernel
// after almost every photo, and the next photo faults every page in again:
// 2,000 to 4,000 page faults per 12-megapixel photo, a few per cent of a
// scan's time. `keep_scratch_memory` lets each heap keep up to 64 MiB of free
// space for the next photo, and serves blocks below 16 MiB (such as the 12 MB
// luma copy the face step keeps) from the heaps; whole pictures still get
// mappings of their own, returned as soon as they are freed. Call it once,
// first thing in main. `return_free_memory` hands the heaps' free space back
// when a scan's leftovers have been freed. Elsewhere than on glibc both do
// nothing.
#pragma once

#include <cstddef>

namespace vallix {

void keep_scratch_memory();
void return_free_memory();

// Asks the kernel to back the whole 2 MiB stretches of [data, data + bytes)
// with huge pages, where it offers them on request. For a large block about
// to be filled once: it is a mapping of its own (see above), fresh on every
// use, and in a virtual machine a 4 kB page fault can take 10 us or more
// (50 ms for a 20 MB list). Call it before the block is first written.
void advise_huge_pages(const void* data, size_t bytes);

}  // namespace vallix
