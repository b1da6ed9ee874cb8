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

namespace vallix {

void keep_scratch_memory();
void return_free_memory();

}  // namespace vallix
