// Generated pictures for the containment, content and pixel tests, and a
// small BMP writer so that the decoders read them back from files.
#pragma once

#include <cstdint>
#include <string>

#include "core/image.h"

namespace vallix::testing {

// A detailed picture: a colour ramp with `shapes` random discs and bars,
// the same for the same seed.
Rgb8Image textured_image(uint32_t width, uint32_t height, uint32_t seed, int shapes = 80);

// Small random discs over a plain background of the given colour: the
// picture has detail everywhere, but every part of it has about the same
// average colour (so a crop keeps the colour layout of the whole).
Rgb8Image speckled_image(uint32_t width, uint32_t height, uint32_t seed, uint8_t r, uint8_t g, uint8_t b);

// Every pixel of one colour.
Rgb8Image uniform_image(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b);

// The rectangle at (x, y) of size w x h.
Rgb8Image crop(const Rgb8Image& image, uint32_t x, uint32_t y, uint32_t w, uint32_t h);

// 255 minus every sample.
Rgb8Image negated(const Rgb8Image& image);

// Turned clockwise by a quarter turn.
Rgb8Image turned_clockwise(const Rgb8Image& image);

// Enlarged or shrunk to w x h by bilinear interpolation (centres aligned), as
// an ordinary editor would; not the resampler under test.
Rgb8Image bilinear_resize(const Rgb8Image& image, uint32_t w, uint32_t h);

// Writes a 24-bit BMP file; false on failure.
bool save_bmp(const Rgb8Image& image, const std::string& path);

}  // namespace vallix::testing
