/*
 * Computes the icon one pixel at a time from 16 sample points per pixel. Each point is tested
 * against the rounded tile first and, only when inside it, against the check mark. The two counts
 * then give the pixel its opacity (samples on the tile) and its blend towards white (share of
 * those that are also on the mark).
 */
#include "shell/window_icon.h"

#include <algorithm>
#include <cmath>

namespace vallix {
namespace {

// Inside test of a square with rounded corners spanning [lo, hi] on both axes.
bool inside_rounded_square(double x, double y, double lo, double hi, double radius) {
  if (x < lo || x > hi || y < lo || y > hi) return false;
  // The nearest point of the square inset by the radius. Near a corner that is the centre of the
  // corner's circle: with lo 1, hi 31 and radius 7, (2, 2) clamps to (8, 8), and 36 + 36 = 72
  // exceeds 49, so it is outside.
  double cx = std::clamp(x, lo + radius, hi - radius);
  double cy = std::clamp(y, lo + radius, hi - radius);
  double dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

double distance_to_segment(double x, double y, double ax, double ay, double bx, double by) {
  double vx = bx - ax, vy = by - ay;
  // Position of the nearest point along the segment, 0 at a and 1 at b. The clamp makes points
  // past an end measure to that end, which rounds the caps. The ends must differ, or this divides
  // by zero.
  double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  double dx = x - (ax + t * vx), dy = y - (ay + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

// The check mark: two strokes meeting at the bottom, with round caps.
bool on_check_mark(double x, double y) {
  constexpr double kHalfWidth = 2.3;
  return distance_to_segment(x, y, 8.5, 16.5, 13.5, 21.5) <= kHalfWidth ||
         distance_to_segment(x, y, 13.5, 21.5, 23.5, 10.5) <= kHalfWidth;
}

}  // namespace

WindowIconPixels draw_window_icon() {
  WindowIconPixels pixels{};
  constexpr int kSamples = 4;
  for (int row = 0; row < kWindowIconSize; ++row) {
    for (int col = 0; col < kWindowIconSize; ++col) {
      int tile = 0, mark = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          double x = col + (sx + 0.5) / kSamples;
          double y = row + (sy + 0.5) / kSamples;
          if (!inside_rounded_square(x, y, 1.0, 31.0, 7.0)) continue;
          ++tile;
          if (on_check_mark(x, y)) ++mark;
        }
      }
      constexpr int kAll = kSamples * kSamples;
      // Tile colour: a vertical blend from a light to a deep blue.
      double t = row / double(kWindowIconSize - 1);
      double tile_rgb[3] = {56 + (30 - 56) * t, 132 + (78 - 132) * t, 246 + (196 - 246) * t};
      // Divided by tile, not kAll, so partial coverage at the edge shows in alpha alone and does
      // not tint the colour. With tile 8 and mark 4 the share is 0.5 and alpha is 127.5, rounded
      // to 128.
      double white_share = tile ? double(mark) / tile : 0.0;
      std::uint8_t* px = &pixels[(row * kWindowIconSize + col) * 4];
      for (int c = 0; c < 3; ++c) {
        px[c] = static_cast<std::uint8_t>(std::round(tile_rgb[c] + (255 - tile_rgb[c]) * white_share));
      }
      px[3] = static_cast<std::uint8_t>(std::round(255.0 * tile / kAll));
    }
  }
  return pixels;
}

}  // namespace vallix
