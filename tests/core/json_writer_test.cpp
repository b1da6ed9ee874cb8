/*
 * Checks the text produced for strings, floats and integers, and the separators that JsonWriter
 * puts between them. The append functions add to the end of the given string, which the tests use
 * to collect several results in one. The expected texts are exact, so any change of number layout
 * or escaping shows here.
 */
#include "core/json/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vallix {
namespace {

TEST(JsonString, EscapesOnlyWhatJsonRequires) {
  EXPECT_EQ(json_string(""), "\"\"");
  EXPECT_EQ(json_string("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(json_string("\b\t\n\f\r"), "\"\\b\\t\\n\\f\\r\"");
  // The explicit length is needed because the text starts with a NUL, at which a plain literal
  // would end.
  EXPECT_EQ(json_string(std::string("\x00\x01\x1f", 3)), "\"\\u0000\\u0001\\u001f\"");
  // "/" and DEL stay, as does everything beyond ASCII.
  EXPECT_EQ(json_string("/\x7f\xC3\xA9\xF0\x9F\x98\x80"), "\"/\x7f\xC3\xA9\xF0\x9F\x98\x80\"");
}

// Doubles and floats change to exponent form at different sizes: a double of 1e15 is still written
// out and 1e16 is not, while for floats the step lies between 1e12 and 1e13. At the small end
// 0.00001 is the last plain double listed, and 0.000001 the last plain float.
TEST(JsonFloats, ShortestTextWithTheLayoutRule) {
  struct Case {
    double value;
    const char* text;
  } doubles[] = {
      {1e17, "1e+17"},   {1e-6, "1e-6"},   {0.00001, "0.00001"},     {2.0, "2.0"},
      {-0.0, "-0.0"},    {0.0, "0.0"},     {1e15, "1000000000000000.0"}, {1e16, "1e+16"},
      {1.5e16, "1.5e+16"}, {1e-7, "1e-7"}, {1e300, "1e+300"},        {1234.5, "1234.5"},
      {0.1, "0.1"},      {12.5, "12.5"},   {-3.25e-9, "-3.25e-9"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
  };
  for (const auto& c : doubles) {
    std::string out;
    append_f64(out, c.value);
    EXPECT_EQ(out, c.text) << c.text;
  }
  struct FloatCase {
    float value;
    const char* text;
  } floats[] = {
      {0.000001f, "0.000001"}, {1e13f, "1e+13"}, {1e12f, "1000000000000.0"}, {0.98f, "0.98"},
      {0.1f, "0.1"},           {1e-7f, "1e-7"},  {-0.0f, "-0.0"},            {359.5f, "359.5"},
  };
  for (const auto& c : floats) {
    std::string out;
    append_f32(out, c.value);
    EXPECT_EQ(out, c.text) << c.text;
  }
  // JSON has no spelling for these values, so both functions write null, one behind the other.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    std::string out;
    append_f64(out, bad);
    append_f32(out, static_cast<float>(bad));
    EXPECT_EQ(out, "nullnull");
  }
}

TEST(JsonIntegers, PlainDecimalDigits) {
  std::string out;
  append_u64(out, 0);
  out += ' ';
  append_i64(out, -1600000000);
  out += ' ';
  append_u128(out, ~u128{0});
  out += ' ';
  append_u128(out, u128{1} << 64);
  EXPECT_EQ(out, "0 -1600000000 340282366920938463463374607431768211455 18446744073709551616");
}

TEST(JsonWriter, SeparatesMembersAndElements) {
  std::string out;
  JsonWriter w(out);
  // The caller never writes a comma. The writer has to add one after an empty list or object too,
  // and after raw text, which it copies as it stands.
  w.begin_object()
      .key("a").u64(1)
      .key("b").begin_array().end_array()
      .key("c").begin_array().string("x").null().boolean(false).begin_object().end_object().end_array()
      .key("d").begin_object().key("e").f32(0.5f).end_object()
      .key("f").raw("[1,2]")
      .end_object();
  EXPECT_EQ(out, R"({"a":1,"b":[],"c":["x",null,false,{}],"d":{"e":0.5},"f":[1,2]})");
}

}  // namespace
}  // namespace vallix
