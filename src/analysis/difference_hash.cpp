// Difference hashes. See difference_hash.h.
#include "analysis/difference_hash.h"

#include "analysis/resample.h"

namespace vallix {
namespace {

constexpr uint32_t kSide = kHashSide;

// Luma of one pixel in double precision, products first, then summed left to
// right. Comparisons use it unrounded.
double luma(const uint8_t* p) {
  // The weights sum to 1, so the result keeps the 0 to 255 scale of the bytes.
  return (0.299 * p[0] + 0.587 * p[1]) + 0.114 * p[2];
}

}  // namespace

std::optional<u128> difference_hash(const Rgb8Image& image) {
  return difference_hash_of(resample::resize_rgb(image, kSide, kSide),
                            resample::resize_rgb(image, kHashColourSide, kHashColourSide));
}

// `small` must be 9 x 9 and `colour` 4 x 4: neither size is checked, and the loops index the
// pixels directly.
std::optional<u128> difference_hash_of(const Rgb8Image& small, const Rgb8Image& colour) {
  double l[kSide][kSide];  // [row][column]
  double sum = 0.0;
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      l[y][x] = luma(&small.pixels[(y * kSide + x) * 3]);
      sum += l[y][x];
    }
  }
  const double mean = sum / 81.0;
  double squares = 0.0;
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      const double d = l[y][x] - mean;
      squares += d * d;
    }
  }
  // Variance over all 81 lumas, so a standard deviation under about 2.45 levels counts as flat.
  // The ninth row takes part here but sets no bit below.
  if (squares / 81.0 < 6.0) return std::nullopt;

  u128 hash = 0;
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      // Nine columns give eight steps per row. A tie leaves the bit 0; for y = 2, x = 3 a brighter
      // column 4 sets bit 19.
      if (l[y][x + 1] > l[y][x]) hash |= u128{1} << (8 * y + x);
    }
  }
  for (uint32_t k = 0; k < 4; ++k) {
    for (uint32_t x = 0; x < 8; ++x) {
      // The row pairs do not overlap: k = 3 compares row 7 with row 6 and fills bits 88 to 95.
      if (l[2 * k + 1][x] > l[2 * k][x]) hash |= u128{1} << (64 + 8 * k + x);
    }
  }
  for (uint32_t p = 0; p < 16; ++p) {
    const int r = colour.pixels[p * 3];
    const int g = colour.pixels[p * 3 + 1];
    const int b = colour.pixels[p * 3 + 2];
    // The margin of 8 keeps near-grey pixels at 0: with red 100, green must be 91 or lower. Pixel
    // 15 fills bits 126 and 127.
    if (g + 8 < r) hash |= u128{1} << (96 + 2 * p);
    if (b + 8 < g) hash |= u128{1} << (97 + 2 * p);
  }
  return hash;
}

std::optional<std::array<u128, 3>> turned_hashes(const Rgb8Image& image) {
  return turned_hashes_of(resample::resize_rgb(image, kTurnSide, kTurnSide));
}

std::optional<std::array<u128, 3>> turned_hashes_of(const Rgb8Image& square) {
  constexpr uint32_t n = kTurnSide;
  // Destination (x', y') of each turn takes the source pixel named here.
  auto clockwise = [](uint32_t x, uint32_t y) { return std::pair{y, n - 1 - x}; };
  auto half = [](uint32_t x, uint32_t y) { return std::pair{n - 1 - x, n - 1 - y}; };
  // Destination (0, 127) takes source (0, 0), so the top-left corner lands at the bottom left.
  auto counter_clockwise = [](uint32_t x, uint32_t y) { return std::pair{n - 1 - y, x}; };
  // Pulls every destination pixel from its source, which leaves no gaps, then hashes the turned
  // copy through the same resizes as an upright photo.
  auto turn_and_hash = [&](auto source_of) {
    Rgb8Image turned{n, n, std::vector<uint8_t>(size_t{n} * n * 3)};
    for (uint32_t y = 0; y < n; ++y) {
      for (uint32_t x = 0; x < n; ++x) {
        const auto [sx, sy] = source_of(x, y);
        const uint8_t* from = &square.pixels[(size_t{sy} * n + sx) * 3];
        uint8_t* to = &turned.pixels[(size_t{y} * n + x) * 3];
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
      }
    }
    return difference_hash(turned);
  };
  std::array<u128, 3> hashes{};
  const auto h0 = turn_and_hash(clockwise);
  // One flat turn discards the whole result, so a caller never gets a partly filled array.
  if (!h0) return std::nullopt;
  hashes[0] = *h0;
  const auto h1 = turn_and_hash(half);
  if (!h1) return std::nullopt;
  hashes[1] = *h1;
  const auto h2 = turn_and_hash(counter_clockwise);
  if (!h2) return std::nullopt;
  hashes[2] = *h2;
  return hashes;
}

}  // namespace vallix
