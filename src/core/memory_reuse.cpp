#include "core/memory_reuse.h"

#include <cstdlib>  // defines __GLIBC__ on glibc, which the test below needs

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

}  // namespace vallix
