/*
 * Makes RGB test pictures from plain numbers, derives new pictures from them, and writes them to
 * disk as BMP. The functions share one layout: rows from the top down without padding, three bytes
 * per pixel, so pixel (x, y) starts at (y * width + x) * 3. The two random generators draw from an
 * engine seeded by the caller, so the order of the draws is part of the picture. The functions
 * that derive a picture leave their input alone and return a new one.
 */
#include "test_images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace vallix::testing {

Rgb8Image textured_image(uint32_t width, uint32_t height, uint32_t seed, int shapes) {
  Rgb8Image image{width, height, std::vector<uint8_t>(size_t{width} * height * 3)};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &image.pixels[(size_t{y} * width + x) * 3];
      // Red runs from 40 to at most 159 and green from 60 to at most 159, so neither wraps in a
      // byte.
      p[0] = static_cast<uint8_t>(40 + 120 * x / std::max(1u, width));
      p[1] = static_cast<uint8_t>(60 + 100 * y / std::max(1u, height));
      p[2] = 90;
    }
  }
  std::mt19937 rng(seed);
  auto any = [&](uint32_t n) { return static_cast<int>(rng() % std::max(1u, n)); };
  for (int s = 0; s < shapes; ++s) {
    // A braced list is evaluated left to right, which fixes which draw becomes red, green and
    // blue.
    const uint8_t colour[3] = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
    const int cx = any(width), cy = any(height);
    const int size = 3 + any(std::max(4u, width / 8));
    const bool disc = rng() % 2 == 0;
    for (int y = std::max(0, cy - size); y < std::min<int>(height, cy + size); ++y) {
      for (int x = std::max(0, cx - size); x < std::min<int>(width, cx + size); ++x) {
        const int dx = x - cx, dy = y - cy;
        // A bar spans the full width but only a third of the height: size 9 gives 18 columns and 7
        // rows before clipping.
        if (disc ? dx * dx + dy * dy > size * size : std::abs(dy) > size / 3) continue;
        std::copy(colour, colour + 3, &image.pixels[(size_t(y) * width + x) * 3]);
      }
    }
  }
  return image;
}

Rgb8Image speckled_image(uint32_t width, uint32_t height, uint32_t seed, uint8_t r, uint8_t g, uint8_t b) {
  Rgb8Image image = uniform_image(width, height, r, g, b);
  std::mt19937 rng(seed);
  // One disc per 150 pixels: 64 x 64 gives 27. An empty picture gives none, so the remainders by
  // width and height below never divide by zero.
  const int count = static_cast<int>(size_t{width} * height / 150);
  for (int s = 0; s < count; ++s) {
    const int cx = static_cast<int>(rng() % width), cy = static_cast<int>(rng() % height);
    const int radius = 2 + static_cast<int>(rng() % 5);
    const uint8_t v = static_cast<uint8_t>(rng() % 2 ? 30 + rng() % 40 : 200 + rng() % 50);
    for (int y = std::max(0, cy - radius); y < std::min<int>(height, cy + radius + 1); ++y)
      for (int x = std::max(0, cx - radius); x < std::min<int>(width, cx + radius + 1); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
          for (int c = 0; c < 3; ++c) image.pixels[(size_t(y) * width + x) * 3 + c] = v;
  }
  return image;
}

Rgb8Image uniform_image(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
  Rgb8Image image{width, height, {}};
  for (size_t i = 0; i < size_t{width} * height; ++i) image.pixels.insert(image.pixels.end(), {r, g, b});
  return image;
}

Rgb8Image crop(const Rgb8Image& image, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  Rgb8Image out{w, h, {}};
  for (uint32_t r = 0; r < h; ++r) {
    // The rectangle must lie inside the image; where x + w passes the right edge, the copy would
    // run on into the next row.
    const auto* row = &image.pixels[((size_t{y} + r) * image.width + x) * 3];
    out.pixels.insert(out.pixels.end(), row, row + size_t{w} * 3);
  }
  return out;
}

Rgb8Image negated(const Rgb8Image& image) {
  Rgb8Image out = image;
  for (auto& v : out.pixels) v = static_cast<uint8_t>(255 - v);
  return out;
}

Rgb8Image turned_clockwise(const Rgb8Image& image) {
  Rgb8Image out{image.height, image.width, std::vector<uint8_t>(image.pixels.size())};
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      // Source (x, y) goes to column height - 1 - y, row x.
      const size_t from = (size_t{y} * image.width + x) * 3;
      // In a 3 x 2 picture, (0, 0) goes to column 1 of row 0, byte 3, and (2, 1) to column 0 of
      // row 2, byte 12.
      const size_t to = (size_t{x} * out.width + (image.height - 1 - y)) * 3;
      std::copy(&image.pixels[from], &image.pixels[from] + 3, &out.pixels[to]);
    }
  }
  return out;
}

Rgb8Image bilinear_resize(const Rgb8Image& image, uint32_t w, uint32_t h) {
  Rgb8Image out{w, h, std::vector<uint8_t>(size_t{w} * h * 3)};
  const double sx = double(image.width) / w, sy = double(image.height) / h;
  for (uint32_t y = 0; y < h; ++y) {
    // The half pixels line up centres: shrinking 4 rows to 2 puts row 0 at 0.5, midway between
    // source rows 0 and 1. Enlarging 2 to 4 gives -0.25 at the top, which the clamp brings back to
    // 0.
    const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(image.height - 1));
    const uint32_t y0 = static_cast<uint32_t>(fy), y1 = std::min(y0 + 1, image.height - 1);
    const double ty = fy - y0;
    for (uint32_t x = 0; x < w; ++x) {
      const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(image.width - 1));
      const uint32_t x0 = static_cast<uint32_t>(fx), x1 = std::min(x0 + 1, image.width - 1);
      const double tx = fx - x0;
      for (int c = 0; c < 3; ++c) {
        auto at = [&](uint32_t xx, uint32_t yy) { return double(image.pixels[(size_t{yy} * image.width + xx) * 3 + c]); };
        const double v = (at(x0, y0) * (1 - tx) + at(x1, y0) * tx) * (1 - ty) + (at(x0, y1) * (1 - tx) + at(x1, y1) * tx) * ty;
        out.pixels[(size_t{y} * w + x) * 3 + c] = static_cast<uint8_t>(std::lround(v));
      }
    }
  }
  return out;
}

bool save_bmp(const Rgb8Image& image, const std::string& path) {
  // BMP rows fill whole groups of four bytes: width 5 needs 15 bytes and takes 16.
  const uint32_t row = (image.width * 3 + 3) & ~3u;
  const uint32_t data = row * image.height;
  // The zero fill also supplies the row padding and the header fields not set below, among them
  // compression, where 0 means none.
  std::vector<uint8_t> bytes(54 + data, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, 54 + data);
  put32(10, 54);
  put32(14, 40);
  put32(18, image.width);
  // A positive height declares the rows bottom-up, which the row order below must match.
  put32(22, image.height);
  bytes[26] = 1;
  bytes[28] = 24;
  put32(34, data);
  for (uint32_t y = 0; y < image.height; ++y) {
    // Bottom-up rows, blue-green-red.
    uint8_t* out = &bytes[54 + size_t{image.height - 1 - y} * row];
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.pixels[(size_t{y} * image.width + x) * 3];
      out[3 * x] = p[2];
      out[3 * x + 1] = p[1];
      out[3 * x + 2] = p[0];
    }
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and a failure to flush buffered bytes at closing
  // also counts.
  return std::fclose(f) == 0 && ok;
}

}  // namespace vallix::testing
