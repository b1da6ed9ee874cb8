/*
 * Feeds short texts to the JSON reader and compares the values and the complete error messages,
 * position included. Whole documents go through JsonValue::parse, while the typed reads, the text
 * and option helpers and skip_value are called on a JsonReader directly. A reader keeps its place
 * between calls: a successful read leaves it just behind the value, so numbers separated by spaces
 * can be read one after another. The expected columns count bytes, so a change to a test text, or
 * to the moment at which an error is noticed, shifts them.
 */
#include "core/json/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/json/json_value.h"

namespace vallix {
namespace {

// Folds success into the text "ok", so that accepted and rejected inputs can be compared with the
// same kind of string.
std::string parse_error(std::string_view text) {
  auto v = JsonValue::parse(text);
  return v ? std::string("ok") : v.error();
}

// The column is the number of bytes of the line consumed when the error is noticed: in `[1,]` the
// bracket is byte 4. At the end of input it is the length of the last line, hence 0 for an empty
// text. A byte that is not UTF-8 is noticed late, at the closing quote, which puts the 0xff of a
// three-byte text at column 3 and not 2.
TEST(JsonReaderErrors, TextsAndPositions) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"x", "expected value at line 1 column 1"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1] x", "trailing characters at line 1 column 5"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"a\\x\"", "invalid escape at line 1 column 4"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nux", "expected ident at line 1 column 3"},
      {"01", "invalid number at line 1 column 2"},
      {"-x", "invalid number at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1e400", "number out of range at line 1 column 5"},
      // Lines count line feeds; columns count the bytes of the current line.
      {"{\n  \"a\": [1,\n  ]\n}", "trailing comma at line 3 column 3"},
      {"[\n\n  x]", "expected value at line 3 column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_error(c.text), c.error) << c.text;
}

// The 128th opening bracket is the one refused, so the array error stands at column 128. An object
// level takes the five bytes `{"a":`, which puts the 128th brace at 127 * 5 + 1 = 636, the same as
// 128 * 5 - 4. The objects are left unclosed because the reader must stop before it gets that far.
TEST(JsonReaderErrors, NestingBudgetIs127Levels) {
  std::string ok = std::string(127, '[') + std::string(127, ']');
  EXPECT_EQ(parse_error(ok), "ok");
  std::string deep = std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(parse_error(deep), "recursion limit exceeded at line 1 column 128");
  std::string objects;
  for (int i = 0; i < 128; ++i) objects += "{\"a\":";
  EXPECT_EQ(parse_error(objects), "recursion limit exceeded at line 1 column " + std::to_string(128 * 5 - 4));
}

// A fraction or an exponent makes a number floating point even when its value is whole: `1e3` is
// refused as `1000.0`. Scalars are consumed before they are refused, so the column is their last
// byte. Lists and objects are refused before their bracket is consumed, which gives column 0 for
// `[]` and column 1 for ` {}`.
TEST(JsonReaderScalars, TypedReadsNameWhatTheyFound) {
  struct Case {
    const char* text;
    const char* error;
  } u32_cases[] = {
      {"-1", "invalid value: integer `-1`, expected u32 at line 1 column 2"},
      {"4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
      {"28.5", "invalid type: floating point `28.5`, expected u32 at line 1 column 4"},
      {"1e3", "invalid type: floating point `1000.0`, expected u32 at line 1 column 3"},
      {"null", "invalid type: unit value, expected u32 at line 1 column 4"},
      {"\"x\"", "invalid type: string \"x\", expected u32 at line 1 column 3"},
      {"[]", "invalid type: sequence, expected u32 at line 1 column 0"},
      {" {}", "invalid type: map, expected u32 at line 1 column 1"},
      {"true", "invalid type: boolean `true`, expected u32 at line 1 column 4"},
  };
  for (const auto& c : u32_cases) {
    JsonReader r(c.text);
    auto v = r.read_u32();
    ASSERT_FALSE(v) << c.text;
    EXPECT_EQ(v.error(), c.error);
  }
  JsonReader big("4294967295");
  EXPECT_EQ(*big.read_u32(), 4294967295u);

  JsonReader text(" \"a\\n\\u00e9\\ud83d\\ude00\" ");
  EXPECT_EQ(*json_read_text(text), "a\n\xC3\xA9\xF0\x9F\x98\x80");
  JsonReader number("5");
  EXPECT_EQ(json_read_text(number).error(), "invalid type: integer `5`, expected a string at line 1 column 1");
  JsonReader none("null");
  EXPECT_EQ(*json_read_option(none), std::nullopt);
  JsonReader some("\"x\"");
  EXPECT_EQ(*json_read_option(some), "x");
  JsonReader wrong("12");
  EXPECT_EQ(json_read_option(wrong).error(), "invalid type: integer `12`, expected a string at line 1 column 2");
  // The first letter n already commits the reader to `null`, so the error is a misspelt word at
  // column 2 and not a wrong type.
  JsonReader ident("nil");
  EXPECT_EQ(json_read_option(ident).error(), "expected ident at line 1 column 2");

  // The smallest i64 takes 20 bytes, the space one and the second number 19, so the refused number
  // ends at column 40.
  JsonReader i64s("-9223372036854775808 9223372036854775808");
  EXPECT_EQ(*i64s.read_i64(), INT64_MIN);
  EXPECT_EQ(i64s.read_i64().error(),
            "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 40");
  // A value too small for a double reads as zero, unlike 1e400, which is an error. The sign of
  // `-0` has to survive, and signbit is needed to see it because -0.0 == 0.0.
  JsonReader floats("3 -0 1e-400 0.1");
  EXPECT_EQ(*floats.read_f64(), 3.0);
  double negative_zero = *floats.read_f64();
  EXPECT_TRUE(negative_zero == 0 && std::signbit(negative_zero));
  EXPECT_EQ(*floats.read_f64(), 0.0);
  EXPECT_EQ(*floats.read_f32(), 0.1f);
}

// The first number is 2^128 - 1, the largest that fits; one more is refused at its last digit. A
// minus sign is refused by itself, at column 1.
TEST(JsonReaderScalars, U128TakesAllDigitsExactly) {
  JsonReader r("340282366920938463463374607431768211455 0 18446744073709551616");
  EXPECT_TRUE(*r.read_u128() == ~u128{0});
  EXPECT_TRUE(*r.read_u128() == 0);
  EXPECT_TRUE(*r.read_u128() == (u128{1} << 64));
  JsonReader over("340282366920938463463374607431768211456");
  EXPECT_EQ(over.read_u128().error(), "number out of range at line 1 column 39");
  JsonReader negative("-1");
  EXPECT_EQ(negative.read_u128().error(), "number out of range at line 1 column 1");
  JsonReader leading("01");
  EXPECT_EQ(leading.read_u128().error(), "invalid number at line 1 column 2");
}

TEST(JsonReaderScalars, U128AndU64AcrossEveryDigitCount) {
  // Numbers are gathered in 64-bit chunks: every length from 1 to 39 digits
  // (all nines, and a one followed by zeros) must read back exactly, except
  // 39 nines, beyond the 128-bit range.
  u128 nines = 0;
  // In each round power is 10^(digits - 1) and nines is 10^digits - 1, so both texts have the same
  // length.
  u128 power = 1;
  std::string nine_text;
  std::string power_text = "1";
  for (int digits = 1; digits <= 39; ++digits) {
    nine_text += '9';
    nines = nines * 10 + 9;
    const std::string both = nine_text + " " + power_text;
    JsonReader a(both);
    if (digits < 39) {
      EXPECT_TRUE(*a.read_u128() == nines) << nine_text;
    } else {
      // 39 nines do not fit, but 10^38, also 39 digits long, does. The failed reader never reached
      // the second number, so a new one is started on it alone. By now nines has wrapped around,
      // which is harmless as it is not compared.
      EXPECT_EQ(a.read_u128().error(), "number out of range at line 1 column 39");
      a = JsonReader(power_text);
    }
    EXPECT_TRUE(*a.read_u128() == power) << power_text;
    // 19 nines are still below 2^64, about 1.8 * 10^19; 20 nines are not.
    if (digits <= 19) {
      JsonReader b(both);
      EXPECT_EQ(*b.read_u64(), static_cast<uint64_t>(nines)) << nine_text;
      EXPECT_EQ(*b.read_u64(), static_cast<uint64_t>(power)) << power_text;
    }
    power *= 10;
    power_text += '0';
  }
  // 2^64 no longer fits an integer and is taken as floating point, so the message names a type and
  // shows the rounded double.
  JsonReader u64_max("18446744073709551615 18446744073709551616");
  EXPECT_EQ(*u64_max.read_u64(), UINT64_MAX);
  EXPECT_EQ(u64_max.read_u64().error(), "invalid type: floating point `18446744073709552000.0`, expected u64 at line 1 column 41");
}

TEST(JsonReaderStrings, SpecialBytesAreFoundAtEveryOffset) {
  // String bodies are scanned many bytes at a time: a quote, an escape, a
  // control character or a byte that is not UTF-8 must be noticed wherever
  // it falls in the block, with the same text and column.
  for (size_t at = 0; at < 40; ++at) {
    // The special byte follows the opening quote and `at` letters, so it stands at column at + 2.
    // The 37 letters behind it let a scan carry on past the special byte, whatever its offset.
    const std::string before(at, 'a');
    const std::string after(37, 'b');
    const std::string plain_text = "\"" + before + "\"";
    JsonReader plain(plain_text);
    EXPECT_EQ(*plain.read_string(), before);
    const std::string escaped_text = "\"" + before + "\\n" + after + "\"";
    JsonReader escaped(escaped_text);
    EXPECT_EQ(*escaped.read_string(), before + "\n" + after);
    const std::string accented_text = "\"" + before + "\xc3\xa9" + after + "\"";
    JsonReader accented(accented_text);
    EXPECT_EQ(*accented.read_string(), before + "\xc3\xa9" + after);
    const std::string column = std::to_string(at + 2);
    EXPECT_EQ(parse_error("\"" + before + "\x1f" + after + "\""),
              "control character (\\u0000-\\u001F) found while parsing a string at line 1 column " + column);
    // Reported at the closing quote: one quote, at letters, the bad byte, 37 letters and the quote
    // itself make at + 40.
    EXPECT_EQ(parse_error("\"" + before + "\xff" + after + "\""),
              "invalid unicode code point at line 1 column " + std::to_string(at + after.size() + 3));
    EXPECT_EQ(parse_error("\"" + before), "EOF while parsing a string at line 1 column " + std::to_string(at + 1));
  }
}

TEST(JsonReaderSkip, SkipsAnyShapeButStillChecksIt) {
  // Reading the 7 afterwards proves that the skip ended exactly behind the outer bracket.
  JsonReader r(R"([{"a":[1,-2.5e3,"x\"y",null,true,false,{}]},[]] 7)");
  ASSERT_TRUE(r.skip_value());
  EXPECT_EQ(*r.read_u64(), 7u);
  // Skipped values have no nesting budget of their own: they use no stack.
  std::string deep = std::string(10000, '[') + std::string(10000, ']');
  JsonReader d(deep);
  EXPECT_TRUE(d.skip_value());
  // The same text gives "trailing comma" when it is parsed; skipping reports the missing value or
  // key instead, at the same column.
  JsonReader bad("[1,]");
  EXPECT_EQ(bad.skip_value().error(), "expected value at line 1 column 4");
  JsonReader bad_key("{\"a\":1,}");
  EXPECT_EQ(bad_key.skip_value().error(), "key must be a string at line 1 column 8");
}

}  // namespace
}  // namespace vallix
