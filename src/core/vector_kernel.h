// Marks a hot pixel loop to be built twice, for the baseline x86-64 processor
// and for AVX2, the build chosen once when the program loads.
//
// The wider vectors do the very same IEEE operations per value (contraction
// into fused multiply-adds is off everywhere, and AVX2 alone does not enable
// it), so results are bit for bit the same on every processor; only the
// speed differs. Elsewhere than on x86-64 the mark does nothing.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VALLIX_VECTOR_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define VALLIX_VECTOR_KERNEL
#endif
