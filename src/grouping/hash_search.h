// The inner loop of hash grouping: find the first hash in a list that lies
// within a Hamming threshold of one of up to three query hashes.
//
// Grouping a collection compares every photo's hash with the hashes before
// it, so this loop runs billions of times on a large collection. The hashes
// are kept as two word columns (low words, high words) that the loop streams,
// and the loop is compiled four times: with AVX-512 and its vector population
// count (eight hashes per step), with AVX2 (four hashes per step, bits counted
// by nibble look-up), with the POPCNT instruction, and plain. The widest the
// processor supports is chosen once, at the first call; all four give the
// same answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/photo.h"

namespace vallix {

class HashColumns {
 public:
  void reserve(size_t n) {
    lo_.reserve(n);
    hi_.reserve(n);
  }
  void push(u128 hash) {
    lo_.push_back(static_cast<uint64_t>(hash));
    hi_.push_back(static_cast<uint64_t>(hash >> 64));
  }
  void resize(size_t n) {
    lo_.resize(n);
    hi_.resize(n);
  }
  void set(size_t row, u128 hash) {
    lo_[row] = static_cast<uint64_t>(hash);
    hi_[row] = static_cast<uint64_t>(hash >> 64);
  }
  size_t size() const { return lo_.size(); }
  u128 at(size_t row) const { return (static_cast<u128>(hi_[row]) << 64) | lo_[row]; }
  const uint64_t* lo() const { return lo_.data(); }
  const uint64_t* hi() const { return hi_.data(); }

 private:
  std::vector<uint64_t> lo_;
  std::vector<uint64_t> hi_;
};

// The first row r in [begin, end) of `rows` whose hash lies within
// `threshold` of at least one of `queries` (one to three hashes); `end` when
// there is none.
size_t first_within(const HashColumns& rows, size_t begin, size_t end, std::span<const u128> queries,
                    uint32_t threshold);

// A probe hash and a row hash that lie within the probe's limit: their
// places in the probe and row columns.
struct WithinPair {
  uint32_t probe;
  uint32_t row;
};

// Appends to `hits` every pair of a row in [row_begin, row_end) of `rows` and
// a probe in [probe_begin, probe_end) of `probes` whose hashes lie within
// `limit[probe]` (distances pass 128 never; limits are at most 128). Rows
// outer, probes inner: the probes are measured side by side.
void pairs_within(const HashColumns& rows, size_t row_begin, size_t row_end, const HashColumns& probes,
                  size_t probe_begin, size_t probe_end, const uint32_t* limit, std::vector<WithinPair>& hits);

// From the narrowest to the widest.
enum class HashSearchVariant { plain, popcnt, avx2, avx512 };

// The variant this processor runs: the widest it supports.
HashSearchVariant hash_search_variant();
bool hash_search_supported(HashSearchVariant variant);
const char* hash_search_variant_name(HashSearchVariant variant);

// `first_within` and `pairs_within` through the given variant, which the
// processor must support (for the tests and the benchmark, which compare the
// variants).
size_t first_within_using(HashSearchVariant variant, const HashColumns& rows, size_t begin, size_t end,
                          std::span<const u128> queries, uint32_t threshold);
void pairs_within_using(HashSearchVariant variant, const HashColumns& rows, size_t row_begin, size_t row_end,
                        const HashColumns& probes, size_t probe_begin, size_t probe_end, const uint32_t* limit,
                        std::vector<WithinPair>& hits);

}  // namespace vallix
