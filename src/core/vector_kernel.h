// The one way of writing the AVX2 forms of hot pixel loops. Every form gives
// the bytes of the plain loop on every processor; only the speed differs.
//
// A loop the compiler vectorises well is marked VALLIX_VECTOR_KERNEL and
// built twice, for the baseline x86-64 processor and for AVX2, the build
// chosen once when the program loads. The wider vectors do the very same
// IEEE operations per value (contraction into fused multiply-adds is off
// everywhere, and AVX2 alone does not enable it).
//
// A loop the compiler handles badly (interleaved RGB taken apart sample by
// sample, neighbours through memory) is written out by hand with the
// intrinsics, inside `#ifdef VALLIX_AVX2_KERNELS`: each function marked
// VALLIX_AVX2 (VALLIX_AVX2_INLINE for the small helpers inlined into them),
// chosen with `have_avx2()` at run time, and always beside the plain loop
// that serves every other processor and finishes what the vectors leave.
// AVX2 processors all have POPCNT, so the mark allows it too.
//
// Elsewhere than on x86-64 with GCC or Clang, only the plain loops are built.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VALLIX_VECTOR_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define VALLIX_VECTOR_KERNEL
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define VALLIX_AVX2_KERNELS 1
#include <immintrin.h>

#define VALLIX_AVX2 [[gnu::target("avx2,popcnt")]]
#define VALLIX_AVX2_INLINE [[gnu::target("avx2,popcnt"), gnu::always_inline]] inline

namespace vallix {

// Whether this processor runs the hand-written AVX2 forms.
inline bool have_avx2() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  }();
  return yes;
}

}  // namespace vallix
#endif
