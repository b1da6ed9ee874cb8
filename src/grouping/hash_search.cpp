#include "grouping/hash_search.h"

#include <immintrin.h>

#include <cassert>

namespace vallix {
namespace {

struct Query {
  uint64_t lo[3];
  uint64_t hi[3];
  size_t count;
};

Query split(std::span<const u128> queries) {
  assert(!queries.empty() && queries.size() <= 3);
  Query q{};
  q.count = queries.size();
  for (size_t k = 0; k < q.count; ++k) {
    q.lo[k] = static_cast<uint64_t>(queries[k]);
    q.hi[k] = static_cast<uint64_t>(queries[k] >> 64);
  }
  return q;
}

// The scalar loop. Inlined into each target below, so the bit count becomes
// the instruction that target allows.
template <size_t N>
[[gnu::always_inline]] inline size_t scan_scalar(const uint64_t* lo, const uint64_t* hi, size_t begin, size_t end,
                                                 const Query& q, uint32_t threshold) {
  for (size_t r = begin; r < end; ++r) {
    const uint64_t a = lo[r];
    const uint64_t b = hi[r];
    for (size_t k = 0; k < N; ++k) {
      const uint32_t d = static_cast<uint32_t>(__builtin_popcountll(a ^ q.lo[k]) + __builtin_popcountll(b ^ q.hi[k]));
      if (d <= threshold) return r;
    }
  }
  return end;
}

template <size_t N>
size_t scan_plain(const uint64_t* lo, const uint64_t* hi, size_t begin, size_t end, const Query& q,
                  uint32_t threshold) {
  return scan_scalar<N>(lo, hi, begin, end, q, threshold);
}

template <size_t N>
[[gnu::target("popcnt")]] size_t scan_popcnt(const uint64_t* lo, const uint64_t* hi, size_t begin, size_t end,
                                             const Query& q, uint32_t threshold) {
  return scan_scalar<N>(lo, hi, begin, end, q, threshold);
}

// Bits set in each byte of x, by looking up both nibbles.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i byte_counts(__m256i x, __m256i table, __m256i nibble) {
  const __m256i low = _mm256_shuffle_epi8(table, _mm256_and_si256(x, nibble));
  const __m256i high = _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
  return _mm256_add_epi8(low, high);
}

// One lane per row: all ones where the row lies within the limit of a query.
template <size_t N>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i within4(__m256i a, __m256i b, const __m256i* qlo,
                                                                   const __m256i* qhi, __m256i limit,
                                                                   __m256i table, __m256i nibble) {
  __m256i hit = _mm256_setzero_si256();
  for (size_t k = 0; k < N; ++k) {
    // Byte counts of both words stay below 17, so they add without carry
    // before the sum of absolute differences folds each lane's eight bytes.
    const __m256i bytes = _mm256_add_epi8(byte_counts(_mm256_xor_si256(a, qlo[k]), table, nibble),
                                          byte_counts(_mm256_xor_si256(b, qhi[k]), table, nibble));
    const __m256i distance = _mm256_sad_epu8(bytes, _mm256_setzero_si256());
    hit = _mm256_or_si256(hit, _mm256_cmpgt_epi64(limit, distance));
  }
  return hit;
}

template <size_t N>
[[gnu::target("avx2,popcnt")]] size_t scan_avx2(const uint64_t* lo, const uint64_t* hi, size_t begin, size_t end,
                                                const Query& q, uint32_t threshold) {
  const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                         0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i nibble = _mm256_set1_epi8(0x0f);
  // Distances are at most 128, so any threshold from 128 on admits every row.
  const __m256i limit = _mm256_set1_epi64x(static_cast<int64_t>(threshold > 128 ? 128 : threshold) + 1);
  __m256i qlo[N], qhi[N];
  for (size_t k = 0; k < N; ++k) {
    qlo[k] = _mm256_set1_epi64x(static_cast<int64_t>(q.lo[k]));
    qhi[k] = _mm256_set1_epi64x(static_cast<int64_t>(q.hi[k]));
  }
  size_t r = begin;
  for (; r + 8 <= end; r += 8) {
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + r));
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + r));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + r + 4));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + r + 4));
    const int m0 = _mm256_movemask_pd(_mm256_castsi256_pd(within4<N>(a0, b0, qlo, qhi, limit, table, nibble)));
    const int m1 = _mm256_movemask_pd(_mm256_castsi256_pd(within4<N>(a1, b1, qlo, qhi, limit, table, nibble)));
    const int mask = m0 | (m1 << 4);
    if (mask) return r + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
  return scan_scalar<N>(lo, hi, r, end, q, threshold);
}

using ScanFn = size_t (*)(const uint64_t*, const uint64_t*, size_t, size_t, const Query&, uint32_t);

struct VariantTable {
  ScanFn by_count[3];
};

constexpr VariantTable kPlain{{scan_plain<1>, scan_plain<2>, scan_plain<3>}};
constexpr VariantTable kPopcnt{{scan_popcnt<1>, scan_popcnt<2>, scan_popcnt<3>}};
constexpr VariantTable kAvx2{{scan_avx2<1>, scan_avx2<2>, scan_avx2<3>}};

const VariantTable& table_of(HashSearchVariant variant) {
  switch (variant) {
    case HashSearchVariant::avx2: return kAvx2;
    case HashSearchVariant::popcnt: return kPopcnt;
    case HashSearchVariant::plain: break;
  }
  return kPlain;
}

HashSearchVariant detect() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return HashSearchVariant::avx2;
  if (__builtin_cpu_supports("popcnt")) return HashSearchVariant::popcnt;
  return HashSearchVariant::plain;
}

}  // namespace

HashSearchVariant hash_search_variant() {
  static const HashSearchVariant variant = detect();
  return variant;
}

bool hash_search_supported(HashSearchVariant variant) {
  const HashSearchVariant best = hash_search_variant();
  switch (variant) {
    case HashSearchVariant::plain: return true;
    case HashSearchVariant::popcnt: return best != HashSearchVariant::plain;
    case HashSearchVariant::avx2: return best == HashSearchVariant::avx2;
  }
  return false;
}

const char* hash_search_variant_name(HashSearchVariant variant) {
  switch (variant) {
    case HashSearchVariant::avx2: return "avx2";
    case HashSearchVariant::popcnt: return "popcnt";
    case HashSearchVariant::plain: break;
  }
  return "plain";
}

size_t first_within_using(HashSearchVariant variant, const HashColumns& rows, size_t begin, size_t end,
                          std::span<const u128> queries, uint32_t threshold) {
  if (begin >= end) return end;
  const Query q = split(queries);
  return table_of(variant).by_count[q.count - 1](rows.lo(), rows.hi(), begin, end, q, threshold);
}

size_t first_within(const HashColumns& rows, size_t begin, size_t end, std::span<const u128> queries,
                    uint32_t threshold) {
  static const VariantTable& table = table_of(hash_search_variant());
  if (begin >= end) return end;
  const Query q = split(queries);
  return table.by_count[q.count - 1](rows.lo(), rows.hi(), begin, end, q, threshold);
}

}  // namespace vallix
