// How the colour passes spread over the data-parallel worker pool: the
// buffer is cut into fixed chunks (4096 pixels for point-wise passes, one
// row for passes that depend on the position) and the calling thread waits
// for the whole pass. A pass never depends on which thread ran a chunk, so
// the bytes are the same for any number of threads.
#pragma once

#include <cstddef>
#include <cstdint>

#include <tbb/blocked_range.h>

#include "core/parallel_each.h"

namespace vallix::filters {

inline constexpr size_t kChunkPixels = 4096;

// body(first, end) for consecutive ranges of [0, count) of at most `chunk`
// items each, isolated (core/parallel_each.h).
template <class Body>
void for_each_chunk(size_t count, size_t chunk, const Body& body) {
  const size_t chunks = (count + chunk - 1) / chunk;
  if (chunks <= 1) {
    if (count) body(size_t{0}, count);
    return;
  }
  parallel_over(tbb::blocked_range<size_t>(0, chunks), [&](const tbb::blocked_range<size_t>& range) {
    for (size_t c = range.begin(); c != range.end(); ++c) {
      const size_t first = c * chunk;
      body(first, first + chunk < count ? first + chunk : count);
    }
  });
}

// round(y) with halves away from zero, clamped to 0 ... 255 (NaN gives 0).
// Branch-free, so a pixel loop that calls it can be vectorised; the fraction
// is compared after truncation, which is exact below 2^24, so no rounding of
// y + 0.5 can carry a value that lies just under a half.
inline uint8_t round_to_byte(float y) {
  float c = y > 0.0f ? y : 0.0f;
  c = c < 255.0f ? c : 255.0f;
  const int whole = static_cast<int>(c);
  return static_cast<uint8_t>(whole + (c - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

// A value 0 ... 1 as a byte: round(x x 255) clamped to 0 ... 255.
inline uint8_t to_byte(float x) { return round_to_byte(x * 255.0f); }

}  // namespace vallix::filters
