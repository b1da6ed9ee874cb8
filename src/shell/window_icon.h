// The window's icon, drawn in code rather than read from a file so the
// running program opens nothing for it.
#pragma once

#include <array>
#include <cstdint>

namespace vallix {

inline constexpr int kWindowIconSize = 32;

// 32 x 32 pixels, 4 bytes each in the order red, green, blue, alpha (alpha
// not premultiplied), rows top to bottom: 4096 bytes.
using WindowIconPixels = std::array<std::uint8_t, kWindowIconSize * kWindowIconSize * 4>;

// A rounded blue tile with a white check mark: "this one stays". Edges are
// anti-aliased by 4 x 4 supersampling.
WindowIconPixels draw_window_icon();

}  // namespace vallix
