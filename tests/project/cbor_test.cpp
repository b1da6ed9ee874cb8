/*
 * Checks the CBOR writer and reader against bytes written out in hex. The writer tests encode a
 * number into a string and compare its hex form, so they pin the chosen width as well as the
 * value. The reader tests decode the hex, walk one item with skip or read_int, and take
 * cbor::Malformed as the refusal. Between them, the half-float conversions are run over the 16-bit
 * patterns in both directions.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "project/cbor_reader.h"
#include "project/cbor_writer.h"
#include "project/project_test_util.h"

namespace vallix {
namespace {

using test::hex;
using test::unhex;

std::string encode_float(double v) {
  std::string out;
  cbor::Writer(out).float64(v);
  return hex(out);
}

TEST(CborWriter, FloatsTakeTheShortestExactWidth) {
  const struct {
    double value;
    const char* bytes;
  } cases[] = {
      {0.0, "f90000"},
      {-0.0, "f98000"},
      {30.0, "f94f80"},
      {0.5, "f93800"},
      {1.0, "f93c00"},
      {65504.0, "f97bff"},               // largest half
      {std::ldexp(1.0, -24), "f90001"},  // smallest subnormal half
      {static_cast<double>(0.1f), "fa3dcccccd"},
      {65536.0, "fa47800000"},  // past the halves, exact in single
      {0.1, "fb3fb999999999999a"},
      {INFINITY, "f97c00"},
      {-INFINITY, "f9fc00"},
      {1.0e300, "fb7e37e43c8800759c"},
  };
  for (const auto& c : cases) EXPECT_EQ(encode_float(c.value), c.bytes) << c.value;
}

// Values up to 23 sit in the first byte, larger ones follow it in 1, 2, 4 or 8 bytes. A negative n
// is stored as -1 - n: -24 becomes 23 and fits (37), -25 becomes 24 and needs a second byte
// (3818).
TEST(CborWriter, IntegersUseTheShortestHead) {
  const struct {
    int64_t value;
    const char* bytes;
  } cases[] = {
      {0, "00"},
      {23, "17"},
      {24, "1818"},
      {255, "18ff"},
      {256, "190100"},
      {65536, "1a00010000"},
      {1700000000, "1a6553f100"},
      {-1, "20"},
      {-24, "37"},
      {-25, "3818"},
      {4294967296, "1b0000000100000000"},
      {INT64_MIN, "3b7fffffffffffffff"},
  };
  for (const auto& c : cases) {
    std::string out;
    cbor::Writer(out).integer(c.value);
    EXPECT_EQ(hex(out), c.bytes) << c.value;
  }
}

TEST(CborHalf, EveryHalfRoundTrips) {
  // The counter is wider than 16 bits so that it can reach 0x10000 and end the loop.
  for (uint32_t bits = 0; bits < 0x10000; ++bits) {
    const double v = cbor::half_value(static_cast<uint16_t>(bits));
    // NaN has many bit patterns, and a conversion need not keep them apart.
    if (std::isnan(v)) continue;
    EXPECT_EQ(cbor::half_bits(v), bits) << bits;
  }
}

// One item of `levels` nested arrays, the innermost empty.
std::string nested_arrays(int levels) { return std::string(levels - 1, '\x81') + "\x80"; }

TEST(CborReader, NestingLimitIsExact) {
  // The outermost item is level 1: 256 nested arrays are the deepest allowed.
  const std::string deepest = nested_arrays(256);
  // One level over the limit. The tagged item below also comes to 257, one tag and 256 arrays.
  const std::string too_deep = nested_arrays(257);
  const std::string tagged = std::string(1, '\xc1') + nested_arrays(256);  // a tag is a level of its own
  cbor::Reader ok(deepest, cbor::SimpleValues::any);
  EXPECT_NO_THROW(ok.skip(1));
  cbor::Reader deep(too_deep, cbor::SimpleValues::any);
  EXPECT_THROW(deep.skip(1), cbor::Malformed);
  cbor::Reader tag(tagged, cbor::SimpleValues::any);
  EXPECT_THROW(tag.skip(1), cbor::Malformed);
}

// Runs the same bytes through both settings for simple values. The verdicts differ just for simple
// values such as 16 and 255, also behind a tag; broken structure is refused by both. For example,
// 6561 promises five bytes of text and has one, and a2010203 promises two pairs but holds three
// items.
TEST(CborReader, SkipRefusesMalformedItems) {
  const struct {
    const char* name;
    const char* bytes;
    bool header_ok;    // SimpleValues::any
    bool manifest_ok;  // SimpleValues::basic_only
  } cases[] = {
      {"uint", "1a00010000", true, true},
      {"truncated argument", "1a0001", false, false},
      {"reserved info", "1c", false, false},
      {"indefinite integer", "1f", false, false},
      {"lone break", "ff", false, false},
      {"text longer than the input", "6561", false, false},
      {"indefinite bytes", "5f4161ff", true, true},
      {"indefinite bytes with a text chunk", "5f6161ff", false, false},
      {"nested indefinite chunk", "5f5fffff", false, false},
      {"indefinite array", "9f0102ff", true, true},
      {"unterminated indefinite array", "9f0102", false, false},
      {"array count beyond the input", "9affffffff00", false, false},
      {"map missing a value", "a2010203", false, false},
      {"simple value 16", "f0", true, false},
      {"simple value 255", "f8ff", true, false},
      {"two-byte form of a small simple value", "f814", false, false},
      {"undefined", "f7", true, true},
      {"half float", "f93c00", true, true},
      {"simple inside a tag", "c1f0", true, false},
  };
  for (const auto& c : cases) {
    const std::string bytes = unhex(c.bytes);
    cbor::Reader any(bytes, cbor::SimpleValues::any);
    bool ok = true;
    try {
      any.skip(1);
    } catch (const cbor::Malformed&) {
      ok = false;
    }
    EXPECT_EQ(ok, c.header_ok) << c.name;
    // A fresh reader, as the first one has already moved through the bytes.
    cbor::Reader basic(bytes, cbor::SimpleValues::basic_only);
    ok = true;
    try {
      basic.skip(1);
    } catch (const cbor::Malformed&) {
      ok = false;
    }
    EXPECT_EQ(ok, c.manifest_ok) << c.name;
  }
}

// Tag c2 marks a positive big number and c3 a negative one, stored as -1 - n: c3420100 holds 256
// and reads as -257. Nine bytes are fine when the leading ones are zero, but 0100000000000000ff
// needs more than 64 bits.
TEST(CborReader, IntegersAcceptBignumsThatFit) {
  const struct {
    const char* bytes;
    int64_t value;  // INT64_MIN + 1 marks a refusal
  } cases[] = {
      {"c2420100", 256},   {"c249000000000000000005", 5},  // leading zero bytes are not part of the width
      {"c3420100", -257},  {"c2490100000000000000ff", INT64_MIN + 1},
      {"c5c2420100", 256},  // a further tag in front is skipped
      {"c20a", 10},         // a tag in front of a plain integer is just skipped
  };
  for (const auto& c : cases) {
    const std::string bytes = unhex(c.bytes);
    cbor::Reader r(bytes, cbor::SimpleValues::basic_only);
    if (c.value == INT64_MIN + 1) {
      EXPECT_THROW(r.read_int(1), cbor::Malformed) << c.bytes;
    } else {
      EXPECT_EQ(r.read_int(1), c.value) << c.bytes;
    }
  }
  const std::string negative = unhex("c3420100");
  cbor::Reader r(negative, cbor::SimpleValues::basic_only);
  // The limit lets any unsigned value through, so the refusal comes from the sign.
  EXPECT_THROW(r.read_uint(1, UINT64_MAX), cbor::Malformed);
}

}  // namespace
}  // namespace vallix
