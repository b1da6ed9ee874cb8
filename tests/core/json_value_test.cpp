/*
 * Parses JSON into JsonValue trees, asks them for their kinds and typed values, and writes them
 * back as text. Numbers are the delicate part: the kind chosen while parsing decides which typed
 * reads succeed, how an error names the value and how it is printed again. Trees built by hand
 * with set and push_back go through the same writer as parsed ones.
 */
#include "core/json/json_value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vallix {
namespace {

TEST(JsonValue, ParsesEveryKindAndWritesItBackCompactly) {
  auto v = JsonValue::parse(R"( {"a": [1, -2, 2.5, 1e2, -0, 18446744073709551616], "b": {"c": null},
                                "d": true, "e": "t\u00e9", "a": "again"} )");
  ASSERT_TRUE(v) << v.error();
  ASSERT_TRUE(v->is_object());
  // A repeated key keeps its first place and takes the last value.
  EXPECT_EQ(v->to_json(), R"({"a":"again","b":{"c":null},"d":true,"e":"té"})");
  EXPECT_EQ(v->find("e")->as_string(), "té");
  EXPECT_EQ(v->find("missing"), nullptr);
  EXPECT_EQ(v->find("b")->find("c")->kind(), JsonValue::Kind::null);

  // Each number shows one edge of the choice of kind. A small positive integer answers to both u64
  // and i64, a negative one to i64 alone. 2^63 fits u64 but not i64, and 2^64 fits neither and
  // becomes a double. `-0` is a double as well, because an integer could not keep its sign.
  auto numbers = JsonValue::parse("[1, -2, 2.5, 1e2, -0, 18446744073709551616, 9223372036854775808]");
  ASSERT_TRUE(numbers);
  const auto& items = numbers->items();
  EXPECT_TRUE(items[0].is_u64() && items[0].is_i64() && items[0].as_u64() == 1);
  EXPECT_TRUE(!items[1].is_u64() && items[1].is_i64() && items[1].as_i64() == -2);
  EXPECT_TRUE(items[2].is_double() && items[2].as_double() == 2.5);
  EXPECT_TRUE(items[3].is_double() && items[3].as_double() == 100.0);
  EXPECT_TRUE(items[4].is_double() && std::signbit(items[4].as_double()));
  EXPECT_TRUE(items[5].is_double());
  EXPECT_TRUE(items[6].is_u64() && !items[6].is_i64());
  EXPECT_EQ(numbers->to_json(), "[1,-2,2.5,100.0,-0.0,1.8446744073709552e+19,9223372036854775808]");
  // Looking up a key in something that is not an object finds nothing and does not fail.
  EXPECT_EQ(JsonValue::parse("[]")->find("a"), nullptr);
}

// Error texts spell doubles without an exponent, so 1e21 appears with all its digits, while
// to_json writes large ones such as 1.8446744073709552e+19 with one.
TEST(JsonValue, UnexpectedNamesTheValue) {
  struct Case {
    const char* json;
    const char* found;
  } cases[] = {
      {"null", "unit value"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"-1", "integer `-1`"},
      {"4294967296", "integer `4294967296`"},
      {"28.5", "floating point `28.5`"},
      {"28.0", "floating point `28.0`"},
      {"1e21", "floating point `1000000000000000000000.0`"},
      {"1e-7", "floating point `0.0000001`"},
      {"\"x\"", "string \"x\""},
      {"\"a\\\"b\\n\\u0001\"", "string \"a\\\"b\\n\\u{1}\""},
      {"[]", "sequence"},
      {"{}", "map"},
  };
  for (const auto& c : cases) {
    auto v = JsonValue::parse(c.json);
    ASSERT_TRUE(v) << c.json;
    EXPECT_EQ(v->unexpected(), c.found) << c.json;
  }
}

// These messages match those of the reader's typed reads but carry no position, since a parsed
// value no longer knows where it stood.
TEST(JsonValue, TypedReadsGiveTheArgumentErrors) {
  struct Case {
    const char* json;
    const char* error;  // nullptr: reads
  } cases[] = {
      {"28", nullptr},
      {"4294967295", nullptr},
      {"-1", "invalid value: integer `-1`, expected u32"},
      {"4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"28.5", "invalid type: floating point `28.5`, expected u32"},
      {"null", "invalid type: unit value, expected u32"},
      {"\"x\"", "invalid type: string \"x\", expected u32"},
      {"[]", "invalid type: sequence, expected u32"},
      {"{}", "invalid type: map, expected u32"},
  };
  for (const auto& c : cases) {
    auto r = JsonValue::parse(c.json)->to_u32();
    if (c.error) {
      ASSERT_FALSE(r) << c.json;
      EXPECT_EQ(r.error(), c.error);
    } else {
      EXPECT_TRUE(r) << c.json;
    }
  }
  EXPECT_EQ(JsonValue(int64_t{5}).to_text().error(), "invalid type: integer `5`, expected a string");
  EXPECT_EQ(JsonValue().to_bool().error(), "invalid type: unit value, expected a boolean");
  EXPECT_EQ(*JsonValue(std::string("x")).to_text(), "x");
}

TEST(JsonValue, BuildsReplies) {
  // A default value is null; the first set turns it into an object, and the first push_back below
  // turns list into an array.
  JsonValue reply;
  reply.set("batch_id", JsonValue(std::string("b1")));
  reply.set("count", JsonValue(uint64_t{3}));
  JsonValue list;
  list.push_back(JsonValue(0.5));
  list.push_back(JsonValue());
  reply.set("list", std::move(list));
  EXPECT_EQ(reply.to_json(), R"({"batch_id":"b1","count":3,"list":[0.5,null]})");
}

}  // namespace
}  // namespace vallix
