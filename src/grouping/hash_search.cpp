/*
 * Measures 128-bit hashes, held as separate arrays of low and high 64-bit words, by XOR and bit
 * count. One family of kernels finds the first row near one to three query hashes; the other lists
 * the pairs of rows and probes that lie within each probe's own limit. Both have versions for
 * several instruction sets that differ in speed, not in result, down to the order of the hits. The
 * processor is asked once, and first_within and pairs_within keep the kernel picked then, while
 * the `_using` forms take the variant from their caller.
 */
#include "grouping/hash_search.h"

#include <cassert>

#include "core/vector_kernel.h"

namespace vallix {
namespace {

// The query hashes cut into words like the columns they are compared with. Only the first `count`
// entries matter, and each kernel's N must equal `count`.
struct Query {
  uint64_t lo[3];
  uint64_t hi[3];
  size_t count;
};

Query split(std::span<const u128> queries) {
  // One to three hashes are a precondition: a fourth would be written past the arrays, and with
  // none `count - 1` would wrap around as a table index.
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
  // A row matches when at least one query is within the threshold, so the rows form the outer
  // loop: the answer is the earliest row, whichever query it is near.
  for (size_t r = begin; r < end; ++r) {
    const uint64_t a = lo[r];
    const uint64_t b = hi[r];
    for (size_t k = 0; k < N; ++k) {
      const uint32_t d = static_cast<uint32_t>(__builtin_popcountll(a ^ q.lo[k]) + __builtin_popcountll(b ^ q.hi[k]));
      if (d <= threshold) return r;
    }
  }
  // `end` means no match. It is also what an empty range gives, so the vector kernels can hand
  // over a tail of no rows.
  return end;
}

template <size_t N>
size_t scan_plain(const uint64_t* lo, const uint64_t* hi, size_t begin, size_t end, const Query& q,
                  uint32_t threshold) {
  return scan_scalar<N>(lo, hi, begin, end, q, threshold);
}

#ifdef VALLIX_AVX2_KERNELS
template <size_t N>
[[gnu::target("popcnt")]] size_t scan_popcnt(const uint64_t* lo, const uint64_t* hi, size_t begin, size_t end,
                                             const Query& q, uint32_t threshold) {
  return scan_scalar<N>(lo, hi, begin, end, q, threshold);
}

// The nibbles of four rows, each in the low half of its byte: the low and
// high nibbles of the low words, then those of the high words. As
// (a ^ q) >> 4 equals (a >> 4) ^ (q >> 4), the rows are split once and
// every query's planes are split ahead, instead of once per comparison.
struct Nibbles4 {
  __m256i plane[4];
};

// There is no shift of single bytes, so 16-bit lanes are shifted and the mask drops the bits that
// spill over from the neighbouring byte: 0xABCD >> 4 is 0x0ABC, and masked with 0x0f0f it is
// 0x0A0C, the two high nibbles.
VALLIX_AVX2_INLINE Nibbles4 nibbles4(__m256i lo, __m256i hi, __m256i mask) {
  return {{_mm256_and_si256(lo, mask), _mm256_and_si256(_mm256_srli_epi16(lo, 4), mask), _mm256_and_si256(hi, mask),
           _mm256_and_si256(_mm256_srli_epi16(hi, 4), mask)}};
}

// One lane per row: all ones where the row lies within the limit of a query.
template <size_t N>
VALLIX_AVX2_INLINE __m256i within4(const Nibbles4& row, const Nibbles4* q, __m256i limit, __m256i table) {
  // 255 lies above the largest distance, 128, and the largest limit, 129, so the starting value
  // can never pass as a match itself.
  __m256i nearest = _mm256_set1_epi64x(255);
  for (size_t k = 0; k < N; ++k) {
    // Counts per byte stay below 17, so the four add without carry before
    // the sum of absolute differences folds each lane's eight bytes.
    const __m256i c0 = _mm256_shuffle_epi8(table, _mm256_xor_si256(row.plane[0], q[k].plane[0]));
    const __m256i c1 = _mm256_shuffle_epi8(table, _mm256_xor_si256(row.plane[1], q[k].plane[1]));
    const __m256i c2 = _mm256_shuffle_epi8(table, _mm256_xor_si256(row.plane[2], q[k].plane[2]));
    const __m256i c3 = _mm256_shuffle_epi8(table, _mm256_xor_si256(row.plane[3], q[k].plane[3]));
    const __m256i bytes = _mm256_add_epi8(_mm256_add_epi8(c0, c1), _mm256_add_epi8(c2, c3));
    // Each lane holds its distance in its low 16 bits and zeros above.
    nearest = _mm256_min_epu16(nearest, _mm256_sad_epu8(bytes, _mm256_setzero_si256()));
  }
  // The compare is strictly greater, so `limit` must be the threshold plus one: at threshold 10 it
  // is 11, which admits distance 10 and rejects 11.
  return _mm256_cmpgt_epi64(limit, nearest);
}

template <size_t N>
VALLIX_AVX2 size_t scan_avx2(const uint64_t* lo, const uint64_t* hi, size_t begin, size_t end, const Query& q,
                             uint32_t threshold) {
  // Entry i is the number of set bits in i, for example 3 at 11 (binary 1011). The sixteen entries
  // stand twice because the byte shuffle looks up each 128-bit half separately.
  const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                         0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i nibble = _mm256_set1_epi8(0x0f);
  // Distances are at most 128, so any threshold from 128 on admits every row.
  const __m256i limit = _mm256_set1_epi64x(static_cast<int64_t>(threshold > 128 ? 128 : threshold) + 1);
  Nibbles4 qv[N];
  for (size_t k = 0; k < N; ++k)
    qv[k] = nibbles4(_mm256_set1_epi64x(static_cast<int64_t>(q.lo[k])),
                     _mm256_set1_epi64x(static_cast<int64_t>(q.hi[k])), nibble);
  size_t r = begin;
  // Runs only while eight whole rows remain, so no load reaches past `end`. `begin` may be any
  // row, hence the unaligned loads.
  for (; r + 8 <= end; r += 8) {
    const Nibbles4 a = nibbles4(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + r)),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + r)), nibble);
    const Nibbles4 b = nibbles4(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + r + 4)),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + r + 4)), nibble);
    // Each lane is all ones or all zeros, so its top bit alone gives one bit per row.
    const int m0 = _mm256_movemask_pd(_mm256_castsi256_pd(within4<N>(a, qv, limit, table)));
    const int m1 = _mm256_movemask_pd(_mm256_castsi256_pd(within4<N>(b, qv, limit, table)));
    // The second four rows go to bits 4 to 7, which keeps bit order equal to row order. With m0 =
    // 0 and m1 = 4 the mask is 64, its lowest set bit is 6, and the match is row r + 6.
    const int mask = m0 | (m1 << 4);
    // The count of trailing zeros is undefined for 0, so the mask is tested first.
    if (mask) return r + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
  // At most seven rows are left, and this call also supplies `end` when nothing matched.
  return scan_scalar<N>(lo, hi, r, end, q, threshold);
}

// Eight rows per vector, counted by the processor's own 64-bit population
// count: no nibble tables, and the distances come out ready to compare.
#define VALLIX_AVX512 [[gnu::target("avx512f,avx512vpopcntdq")]]

// Each query word repeated across a whole vector. Here `limit` is the threshold itself, not one
// more as in the AVX2 kernel, because the compare used with it includes equality.
struct Query512 {
  __m512i lo[3];
  __m512i hi[3];
  __m512i limit;
};

// A bit per row of the eight at `at`: set where the row lies within the limit of a query.
template <size_t N>
[[gnu::target("avx512f,avx512vpopcntdq"), gnu::always_inline]] inline unsigned within8(const uint64_t* lo,
                                                                                       const uint64_t* hi, size_t at,
                                                                                       const Query512& q) {
  const __m512i a = _mm512_loadu_si512(lo + at);
  const __m512i b = _mm512_loadu_si512(hi + at);
  __mmask8 within = 0;
  for (size_t k = 0; k < N; ++k) {
    const __m512i distance = _mm512_add_epi64(_mm512_popcnt_epi64(_mm512_xor_si512(a, q.lo[k])),
                                              _mm512_popcnt_epi64(_mm512_xor_si512(b, q.hi[k])));
    // Bits gather over the queries, so a row near several of them still counts once.
    within |= _mm512_cmple_epu64_mask(distance, q.limit);
  }
  return within;
}

template <size_t N>
VALLIX_AVX512 size_t scan_avx512(const uint64_t* lo, const uint64_t* hi, size_t begin, size_t end, const Query& q,
                                 uint32_t threshold) {
  Query512 v;
  // No distance exceeds 128, so lowering a larger threshold to 128 changes no answer.
  v.limit = _mm512_set1_epi64(static_cast<int64_t>(threshold > 128 ? 128 : threshold));
  for (size_t k = 0; k < N; ++k) {
    v.lo[k] = _mm512_set1_epi64(static_cast<int64_t>(q.lo[k]));
    v.hi[k] = _mm512_set1_epi64(static_cast<int64_t>(q.hi[k]));
  }
  size_t r = begin;
  for (; r + 16 <= end; r += 16) {
    const unsigned mask = within8<N>(lo, hi, r, v) | (within8<N>(lo, hi, r + 8, v) << 8);
    if (mask) return r + static_cast<size_t>(__builtin_ctz(mask));
  }
  // Fewer than 16 rows remain, so this runs at most once and leaves at most seven to the scalar
  // loop.
  for (; r + 8 <= end; r += 8)
    if (const unsigned mask = within8<N>(lo, hi, r, v)) return r + static_cast<size_t>(__builtin_ctz(mask));
  return scan_scalar<N>(lo, hi, r, end, q, threshold);
}

// Every probe against one row, eight probes per vector, the last ones under a
// lane mask. (GCC 12 takes the undefined upper lanes inside the intrinsic
// headers' own narrowing and widening for uninitialised values.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
VALLIX_AVX512 void pairs_avx512(const uint64_t* row_lo, const uint64_t* row_hi, size_t row_begin, size_t row_end,
                                const uint64_t* lo, const uint64_t* hi, size_t begin, size_t end, const uint32_t* limit,
                                std::vector<WithinPair>& hits) {
  // Rows outside and probes inside, as in pairs_scalar, so the hits come out in the same order: by
  // row, then by probe.
  for (size_t r = row_begin; r < row_end; ++r) {
    const __m512i a = _mm512_set1_epi64(static_cast<int64_t>(row_lo[r]));
    const __m512i b = _mm512_set1_epi64(static_cast<int64_t>(row_hi[r]));
    for (size_t p = begin; p < end; p += 8) {
      // With three probes left the mask is (1 << 3) - 1 = 7. Lanes outside it are not read, so the
      // loads may extend past the end of the arrays.
      const __mmask8 lanes = end - p >= 8 ? 0xff : static_cast<__mmask8>((1u << (end - p)) - 1);
      const __m512i distance =
          _mm512_add_epi64(_mm512_popcnt_epi64(_mm512_xor_si512(a, _mm512_maskz_loadu_epi64(lanes, lo + p))),
                           _mm512_popcnt_epi64(_mm512_xor_si512(b, _mm512_maskz_loadu_epi64(lanes, hi + p))));
      // The limits are 32-bit and the distances 64-bit, so eight limits are loaded and widened.
      // The 16-bit load mask keeps its upper eight lanes clear, so nothing beyond these probes is
      // read.
      const __m512i reach =
          _mm512_cvtepu32_epi64(_mm512_castsi512_si256(_mm512_maskz_loadu_epi32(__mmask16{lanes}, limit + p)));
      // The compare needs the lane mask too: an unloaded lane holds hash 0 and limit 0, which a
      // row of hash 0 would match. `m &= m - 1` clears the lowest set bit, so 6 yields lanes 1 and
      // 2.
      for (unsigned m = _mm512_mask_cmple_epu64_mask(lanes, distance, reach); m; m &= m - 1)
        hits.push_back({static_cast<uint32_t>(p + static_cast<size_t>(__builtin_ctz(m))), static_cast<uint32_t>(r)});
    }
  }
}
#pragma GCC diagnostic pop

#endif

// The scalar form of pairs_within; inlined into each target below.
[[gnu::always_inline]] inline void pairs_scalar(const uint64_t* row_lo, const uint64_t* row_hi, size_t row_begin,
                                                size_t row_end, const uint64_t* lo, const uint64_t* hi, size_t begin,
                                                size_t end, const uint32_t* limit, std::vector<WithinPair>& hits) {
  // `limit` is indexed by the probe's position in its column, not from `begin`. Hits carry such
  // absolute positions in 32 bits, so rows and probes must stay below 2^32.
  for (size_t r = row_begin; r < row_end; ++r)
    for (size_t p = begin; p < end; ++p)
      if (static_cast<uint32_t>(__builtin_popcountll(row_lo[r] ^ lo[p]) + __builtin_popcountll(row_hi[r] ^ hi[p])) <=
          limit[p])
        hits.push_back({static_cast<uint32_t>(p), static_cast<uint32_t>(r)});
}

void pairs_plain(const uint64_t* row_lo, const uint64_t* row_hi, size_t row_begin, size_t row_end, const uint64_t* lo,
                 const uint64_t* hi, size_t begin, size_t end, const uint32_t* limit, std::vector<WithinPair>& hits) {
  pairs_scalar(row_lo, row_hi, row_begin, row_end, lo, hi, begin, end, limit, hits);
}

#ifdef VALLIX_AVX2_KERNELS
[[gnu::target("popcnt")]] void pairs_popcnt(const uint64_t* row_lo, const uint64_t* row_hi, size_t row_begin,
                                            size_t row_end, const uint64_t* lo, const uint64_t* hi, size_t begin,
                                            size_t end, const uint32_t* limit, std::vector<WithinPair>& hits) {
  pairs_scalar(row_lo, row_hi, row_begin, row_end, lo, hi, begin, end, limit, hits);
}
#endif

using ScanFn = size_t (*)(const uint64_t*, const uint64_t*, size_t, size_t, const Query&, uint32_t);

// Entry N - 1 handles N queries, so the loop over the queries has a length fixed at compile time.
struct VariantTable {
  ScanFn by_count[3];
};

constexpr VariantTable kPlain{{scan_plain<1>, scan_plain<2>, scan_plain<3>}};
#ifdef VALLIX_AVX2_KERNELS
constexpr VariantTable kPopcnt{{scan_popcnt<1>, scan_popcnt<2>, scan_popcnt<3>}};
constexpr VariantTable kAvx2{{scan_avx2<1>, scan_avx2<2>, scan_avx2<3>}};
constexpr VariantTable kAvx512{{scan_avx512<1>, scan_avx512<2>, scan_avx512<3>}};
#else
// Without the vector kernels every variant leads to the plain scan, so table_of needs no
// conditional code.
constexpr VariantTable kPopcnt = kPlain;
constexpr VariantTable kAvx2 = kPlain;
constexpr VariantTable kAvx512 = kPlain;
#endif

// Does not check the processor: the caller must ask only for a variant it supports.
const VariantTable& table_of(HashSearchVariant variant) {
  switch (variant) {
    case HashSearchVariant::avx512:
      return kAvx512;
    case HashSearchVariant::avx2:
      return kAvx2;
    case HashSearchVariant::popcnt:
      return kPopcnt;
    case HashSearchVariant::plain:
      break;
  }
  return kPlain;
}

// Tests from the widest variant down, so the first hit is the best. AVX-512 needs both features,
// since its kernels are compiled for both.
HashSearchVariant detect() {
#ifdef VALLIX_AVX2_KERNELS
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vpopcntdq")) return HashSearchVariant::avx512;
  if (have_avx2()) return HashSearchVariant::avx2;
  if (__builtin_cpu_supports("popcnt")) return HashSearchVariant::popcnt;
#endif
  return HashSearchVariant::plain;
}

}  // namespace

HashSearchVariant hash_search_variant() {
  // Detected on the first call; initialising a local static is thread-safe, so worker threads may
  // race to it.
  static const HashSearchVariant variant = detect();
  return variant;
}

// Holds only while the enum's values rise from plain to avx512. Where AVX2 was detected, popcnt is
// supported and avx512 is not.
bool hash_search_supported(HashSearchVariant variant) {
  // Each variant's processor has every narrower variant's instructions.
  return static_cast<int>(variant) <= static_cast<int>(hash_search_variant());
}

const char* hash_search_variant_name(HashSearchVariant variant) {
  switch (variant) {
    case HashSearchVariant::avx512:
      return "avx512";
    case HashSearchVariant::avx2:
      return "avx2";
    case HashSearchVariant::popcnt:
      return "popcnt";
    case HashSearchVariant::plain:
      break;
  }
  return "plain";
}

size_t first_within_using(HashSearchVariant variant, const HashColumns& rows, size_t begin, size_t end,
                          std::span<const u128> queries, uint32_t threshold) {
  // Comes before split, so an empty or reversed range gives `end` even without queries.
  if (begin >= end) return end;
  const Query q = split(queries);
  return table_of(variant).by_count[q.count - 1](rows.lo(), rows.hi(), begin, end, q, threshold);
}

namespace {

using PairsFn = void (*)(const uint64_t*, const uint64_t*, size_t, size_t, const uint64_t*, const uint64_t*, size_t,
                         size_t, const uint32_t*, std::vector<WithinPair>&);

PairsFn pairs_of(HashSearchVariant variant) {
#ifdef VALLIX_AVX2_KERNELS
  switch (variant) {
    case HashSearchVariant::avx512:
      return pairs_avx512;
    case HashSearchVariant::avx2:
    // The pairs have no AVX2 kernel of their own, so that variant shares the popcnt one.
    case HashSearchVariant::popcnt:
      return pairs_popcnt;
    case HashSearchVariant::plain:
      break;
  }
#endif
  (void)variant;
  return pairs_plain;
}

}  // namespace

// Appends to `hits` without clearing it, so a caller can gather several ranges in one vector.
// `limit` must reach up to `probe_end`, counted from probe 0.
void pairs_within_using(HashSearchVariant variant, const HashColumns& rows, size_t row_begin, size_t row_end,
                        const HashColumns& probes, size_t probe_begin, size_t probe_end, const uint32_t* limit,
                        std::vector<WithinPair>& hits) {
  pairs_of(variant)(rows.lo(), rows.hi(), row_begin, row_end, probes.lo(), probes.hi(), probe_begin, probe_end, limit,
                    hits);
}

void pairs_within(const HashColumns& rows, size_t row_begin, size_t row_end, const HashColumns& probes,
                  size_t probe_begin, size_t probe_end, const uint32_t* limit, std::vector<WithinPair>& hits) {
  // The kernel is looked up once, and later calls go straight through the pointer.
  static const PairsFn pairs = pairs_of(hash_search_variant());
  pairs(rows.lo(), rows.hi(), row_begin, row_end, probes.lo(), probes.hi(), probe_begin, probe_end, limit, hits);
}

size_t first_within(const HashColumns& rows, size_t begin, size_t end, std::span<const u128> queries,
                    uint32_t threshold) {
  // The tables are constants that live as long as the program, so keeping a reference is enough.
  static const VariantTable& table = table_of(hash_search_variant());
  if (begin >= end) return end;
  const Query q = split(queries);
  return table.by_count[q.count - 1](rows.lo(), rows.hi(), begin, end, q, threshold);
}

}  // namespace vallix
