// Float-to-integer conversion that never invokes undefined behaviour: values
// beyond the target's range stick to its nearest end, NaN becomes 0, and
// everything else truncates toward zero. The pinned arithmetic of the
// analysis kernels (window edges, crop boxes, fitted sizes) converts this way
// so that a degenerate input gives a defined, repeatable answer.
#pragma once

#include <limits>
#include <type_traits>

namespace vallix {

template <class Int, class Float>
constexpr Int saturating_cast(Float value) {
  static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
  constexpr Int lowest = std::numeric_limits<Int>::min();
  constexpr Int highest = std::numeric_limits<Int>::max();
  if (value != value) return 0;
  // Both ends are powers of two (or zero), so they convert to Float exactly;
  // anything strictly inside truncates to a representable integer.
  if (value <= static_cast<Float>(lowest)) return lowest;
  if (value >= static_cast<Float>(highest)) return highest;
  return static_cast<Int>(value);
}

}  // namespace vallix
