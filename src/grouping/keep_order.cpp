/*
 * Ranks two photos by testing criteria in turn, and names the one that decided; both functions
 * must test the same criteria in the same order.
 */
#include "grouping/keep_order.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace vallix {
namespace {

// A key whose signed order is the IEEE total order of the doubles:
// -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
int64_t total_order_key(double x) {
  int64_t bits = std::bit_cast<int64_t>(x);
  // A negative value gives the mask 0x7FFFFFFFFFFFFFFF, which flips all bits but the sign, so -2.0
  // sorts below -1.0; other values get mask 0.
  bits ^= static_cast<int64_t>(static_cast<uint64_t>(bits >> 63) >> 1);
  return bits;
}

double sharpness(const Photo& p) { return p.blur.value_or(0.0); }

uint64_t pixels(const Photo& p) { return static_cast<uint64_t>(p.width) * p.height; }

template <class T>
int order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int keep_compare(const Photo& a, const Photo& b) {
  if (int c = order(a.library, b.library)) return c;
  if (int c = order(a.kind.has_value(), b.kind.has_value())) return c;
  if (int c = order(pixels(a), pixels(b))) return c;
  if (int c = order(total_order_key(sharpness(a)), total_order_key(sharpness(b)))) return c;
  return order(a.taken, b.taken);
}

KeepCriterion first_keep_difference(const Photo& a, const Photo& b) {
  if (a.library != b.library) return KeepCriterion::library;
  if (a.kind.has_value() != b.kind.has_value()) return KeepCriterion::raw;
  if (pixels(a) != pixels(b)) return KeepCriterion::pixels;
  const double sa = sharpness(a), sb = sharpness(b);
  // Two NaN scores with equal bits stop here, though keep_compare ties them and goes on to the
  // time taken.
  if (std::isnan(sa) || std::isnan(sb) || total_order_key(sa) != total_order_key(sb)) return KeepCriterion::sharpness;
  if (a.taken != b.taken) return KeepCriterion::taken;
  return KeepCriterion::none;
}

}  // namespace vallix
