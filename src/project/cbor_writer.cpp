// CBOR writer. See cbor_writer.h.
#include "project/cbor_writer.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace vallix::cbor {
namespace {

// Encodes values by appending to the caller's string, so output order is call order. Integers,
// lengths and container sizes go through head, which picks the shortest form and uses put_be for
// the big-endian bytes after it. Containers are not tracked: after map or array the caller must
// append exactly the announced number of pairs or items. Floats are narrowed with half_bits and
// widened again with half_value, and the short form is kept only if nothing was lost.
void put_be(std::string& out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

uint16_t half_bits(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint16_t sign = static_cast<uint16_t>((bits >> 48) & 0x8000);
  if (std::isnan(value)) return sign | 0x7E00;
  const double magnitude = std::fabs(value);
  // 65520 lies midway between the largest half, 65504, and 65536, and the tie goes to infinity.
  if (std::isinf(value) || magnitude >= 65520.0) return sign | 0x7C00;  // rounds past the largest half
  if (magnitude < std::ldexp(1.0, -14)) {
    // Subnormal halves are multiples of 2^-24; nearbyint rounds ties to even.
    const double units = std::nearbyint(magnitude * std::ldexp(1.0, 24));
    return sign | static_cast<uint16_t>(units);  // 1024 units is the smallest normal, still right
  }
  int exponent = 0;
  // For 1.5, frexp gives 0.75 and exponent 1. The significand is 0.75 * 2048 = 1536, e is 0 and
  // the biased exponent 15, so the result is 15 << 10 plus 512, or 0x3E00.
  const double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent, fraction in [0.5, 1)
  // 11 significant bits: scale the fraction to [1024, 2048) and round.
  double significand = std::nearbyint(fraction * 2048.0);
  int e = exponent - 1;
  // Rounding up can reach 2048, which needs a twelfth bit. Halving it and raising the exponent
  // keeps the value and brings the significand back into range.
  if (significand >= 2048.0) {
    significand /= 2;
    ++e;
  }
  const int biased = e + 15;
  if (biased >= 31) return sign | 0x7C00;
  return sign | static_cast<uint16_t>(biased << 10) | static_cast<uint16_t>(static_cast<int>(significand) - 1024);
}

double half_value(uint16_t bits) {
  const int exponent = (bits >> 10) & 0x1F;
  const int mantissa = bits & 0x3FF;
  double value;
  if (exponent == 0) {
    value = std::ldexp(static_cast<double>(mantissa), -24);
  } else if (exponent == 31) {
    value = mantissa == 0 ? INFINITY : NAN;
  } else {
    // Restores the implicit leading bit as 1024. The 25 is the exponent bias 15 plus 10 fraction
    // bits: 0x3E00 gives 1536 * 2^-10 = 1.5.
    value = std::ldexp(static_cast<double>(mantissa + 1024), exponent - 25);
  }
  return (bits & 0x8000) ? -value : value;
}

// The argument is a value, a byte length or an item count, depending on major. For major 0, 23
// fits in one byte, while 300 becomes 0x19 0x01 0x2C.
Writer& Writer::head(uint8_t major, uint64_t argument) {
  const char first = static_cast<char>(major << 5);
  if (argument < 24) {
    out_.push_back(static_cast<char>(first | argument));
  } else if (argument <= 0xFF) {
    out_.push_back(static_cast<char>(first | 24));
    put_be(out_, argument, 1);
  } else if (argument <= 0xFFFF) {
    out_.push_back(static_cast<char>(first | 25));
    put_be(out_, argument, 2);
  } else if (argument <= 0xFFFFFFFFu) {
    out_.push_back(static_cast<char>(first | 26));
    put_be(out_, argument, 4);
  } else {
    out_.push_back(static_cast<char>(first | 27));
    put_be(out_, argument, 8);
  }
  return *this;
}

Writer& Writer::integer(int64_t value) {
  if (value >= 0) return head(0, static_cast<uint64_t>(value));
  // -1 - value cannot overflow, even for the smallest int64_t, whereas -value could.
  return head(1, static_cast<uint64_t>(-1 - value));
}

Writer& Writer::text(std::string_view value) {
  head(3, value.size());
  out_.append(value);
  return *this;
}

Writer& Writer::bytes(std::string_view value) {
  head(2, value.size());
  out_.append(value);
  return *this;
}

Writer& Writer::boolean(bool value) {
  out_.push_back(static_cast<char>(value ? 0xF5 : 0xF4));
  return *this;
}

Writer& Writer::null() {
  out_.push_back(static_cast<char>(0xF6));
  return *this;
}

// Tries half, single, then double: 1.5 takes 3 bytes, 100000.0 takes 5 and 0.1 takes 9. Comparing
// bits instead of values keeps -0.0 apart from 0.0.
Writer& Writer::float64(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint16_t half = half_bits(value);
  // NaN payloads are compared bit for bit like every other value.
  if (std::bit_cast<uint64_t>(half_value(half)) == bits) {
    out_.push_back(static_cast<char>(0xF9));
    put_be(out_, half, 2);
    return *this;
  }
  const float single = static_cast<float>(value);
  if (std::bit_cast<uint64_t>(static_cast<double>(single)) == bits) {
    out_.push_back(static_cast<char>(0xFA));
    put_be(out_, std::bit_cast<uint32_t>(single), 4);
    return *this;
  }
  out_.push_back(static_cast<char>(0xFB));
  put_be(out_, bits, 8);
  return *this;
}

Writer& Writer::raw(std::string_view encoded) {
  out_.append(encoded);
  return *this;
}

}  // namespace vallix::cbor
