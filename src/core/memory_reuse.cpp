#include "core/memory_reuse.h"

#include <cstdlib>  // defines __GLIBC__ on glibc, which the test below needs

#include <sys/mman.h>

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vallix {

void keep_scratch_memory() {
#if defined(__GLIBC__)
  constexpr int kOwnMappingFrom = 16 << 20;  // bytes
  constexpr int kKeptFree = 64 << 20;        // bytes per heap
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  mallopt(M_TRIM_THRESHOLD, kKeptFree);
#endif
}

void return_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void advise_huge_pages(const void* data, size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const auto start = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t last = (start + bytes) & ~(kHuge - 1);
  // Advice only: where huge pages are off or the range is refused, the
  // block is served by small pages as before.
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace vallix
