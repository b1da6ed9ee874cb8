// The flash preset's two extra stages: relighting before its matrix and a
// bloom after it.
//
// Relighting imitates a fill flash fired at the subject. It works in linear
// light: it finds the faces (on a copy at most 1024 pixels long), or falls
// back to a fixed area above the middle of the frame, measures the
// log-average luminance there, and brightens that area towards the target
// exposure while the surroundings get less light and are dimmed. A luminance
// knee and a soft shoulder above 0.8 protect the highlights, and the light on
// faces is corrected for the skin's colour cast.
//
// The bloom is a soft glow: the highlights of a copy at most 256 pixels long,
// blurred and screen-blended over the photo.
//
// Per-row sums are added in row order, never in the order the pool finishes
// them, so the bytes are the same on every run and for any number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/face_detector.h"
#include "filters/presets.h"

namespace vallix {

namespace filters {

// The light placement taken from the faces (fractions of width and height).
struct FaceLight {
  bool found = false;
  float skin_x0 = 0, skin_y0 = 0, skin_x1 = 0, skin_y1 = 0;
  float x = 0, y = 0;  // centre
  float size = 0;      // the faces' union box diagonal over the frame's diagonal
};

// Sums over the measured pixels of one row (or of all).
struct FlashStats {
  double weight = 0, log_sum = 0, red = 0, green = 0, blue = 0;
};

// Where the light sits and how the pixels are lit, derived from the stats.
struct LightSetting {
  float cx = 0, cy = 0, radius = 0;
  float boost = 0, ambient_gain = 0, base = 0, knee = 0;
  std::array<float, 3> skin{1, 1, 1};  // kR, kG, kB
};

// 256 linear values of the sRGB codes, and 4096 sRGB codes of the linear
// values i / 4095.
const std::array<float, 256>& flash_decode_table();
const std::array<uint8_t, 4096>& flash_encode_table();

// The detector copy's size for a w x h photo and a long-side limit: the long
// side becomes min(long side, limit), the short one floor(short x limit /
// long) and at least 1 (integer arithmetic).
std::pair<uint32_t, uint32_t> reduced_size(uint32_t width, uint32_t height, uint32_t limit);

// The face placement of the photo (found = false without a session, without
// a usable detector result or without a face scoring 0.9 or more).
FaceLight find_face_light(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t channels,
                          SessionPool* faces);

// The same from faces already found in a copy of `copy_width` x `copy_height`.
FaceLight face_light_from(const std::vector<Face>& faces, uint32_t copy_width, uint32_t copy_height);

// The measurement of row y.
FlashStats flash_stats_chunk(const uint8_t* row, uint32_t y, uint32_t width, uint32_t height, uint32_t channels,
                             const FaceLight& light, float cx, float cy, float radius);

// The light setting from the summed stats; none when nothing was measured.
std::optional<LightSetting> light_setting(const FlashStats& stats, const FaceLight& light, const Flash& flash);

// (2 (u - centre))^2 of each column's position u = (x + 0.5) / width: the
// horizontal part of every pixel's distance to the light, computed once.
std::vector<float> squared_column_offsets(uint32_t width, float centre);

// Relights row y; `du2` from squared_column_offsets with the light's centre.
void flash_light_chunk(uint8_t* row, uint32_t y, uint32_t width, uint32_t height, uint32_t channels,
                       const LightSetting& setting, const Flash& flash, const std::vector<float>& du2);

// The relighting stage over the whole buffer, with the faces of `faces` or,
// in the second form, with a placement already found.
void relight(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t channels, const Flash& flash,
             SessionPool* faces);
void relight(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t channels, const Flash& flash,
             const FaceLight& light);

// Bloom image row `a` (sw x 3 bytes) of a photo reduced to sw x sh.
std::vector<uint8_t> bloom_source_rows(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t channels,
                                       uint32_t a, uint32_t sw, uint32_t sh, const Flash& flash);

// The Gaussian blur of an sw x sh RGB byte image for sigma, separable, edge
// samples repeated.
std::vector<uint8_t> bloom_blur(const std::vector<uint8_t>& image, uint32_t sw, uint32_t sh, float sigma);

// Where photo column (or row) i samples the bloom image of `small` columns
// (rows): the two neighbours and the weight of the second. The same for every
// row (column), so computed once per call.
struct BloomTaps {
  std::vector<uint32_t> first, second;
  std::vector<float> fraction;
};
BloomTaps bloom_taps(uint32_t length, uint32_t small);

// Blends the blurred bloom image into photo row y.
void bloom_composite_chunk(uint8_t* row, uint32_t y, uint32_t width, uint32_t height, uint32_t channels,
                           const std::vector<uint8_t>& bloom, uint32_t sw, uint32_t sh, const Flash& flash,
                           const BloomTaps& columns, const BloomTaps& rows);

// The bloom stage over the whole buffer.
void add_bloom(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t channels, const Flash& flash);

}  // namespace filters
}  // namespace vallix
