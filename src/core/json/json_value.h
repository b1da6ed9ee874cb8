// A JSON document in memory: the arguments of a command as the page sent
// them. Records with a fixed shape (photos, the scan cache) are read straight
// from the text instead; this tree is for small payloads whose members are
// looked up by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/expected.h"

namespace vallix {

struct JsonMember;

class JsonValue {
 public:
  enum class Kind { null, boolean, number, string, array, object };

  JsonValue() = default;  // null
  explicit JsonValue(bool value);
  explicit JsonValue(uint64_t value);
  explicit JsonValue(int64_t value);  // non-negative values are kept as u64
  explicit JsonValue(double value);
  explicit JsonValue(std::string text);
  static JsonValue array(std::vector<JsonValue> items = {});
  // (No default argument: JsonMember is still incomplete here.)
  static JsonValue object();
  static JsonValue object(std::vector<JsonMember> members);

  // The whole text must be one JSON value, with only whitespace around it.
  // Errors carry their line and column ("trailing comma at line 1 column 7").
  static Expected<JsonValue> parse(std::string_view text);

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::null; }
  bool is_bool() const { return kind_ == Kind::boolean; }
  bool is_number() const { return kind_ == Kind::number; }
  bool is_string() const { return kind_ == Kind::string; }
  bool is_array() const { return kind_ == Kind::array; }
  bool is_object() const { return kind_ == Kind::object; }

  // Numbers: an integer written without fraction or exponent is kept exactly,
  // as u64 when non-negative and as i64 when negative; every other number is
  // a double. is_i64() also holds for a u64 that fits in i64; is_double()
  // only for numbers kept as doubles.
  bool is_u64() const { return kind_ == Kind::number && number_ == NumberKind::u64; }
  bool is_i64() const;
  bool is_double() const { return kind_ == Kind::number && number_ == NumberKind::f64; }

  // Accessors for the kind at hand; a value of another kind gives false, 0,
  // an empty text or an empty list.
  bool as_bool() const { return kind_ == Kind::boolean && bool_; }
  uint64_t as_u64() const;
  int64_t as_i64() const;
  double as_double() const;  // any number, converted
  const std::string& as_string() const { return string_; }
  const std::vector<JsonValue>& items() const { return items_; }
  const std::vector<JsonMember>& members() const { return members_; }

  // The member named `key`, or nullptr when absent or when this is no object.
  const JsonValue* find(std::string_view key) const;

  // What this value is, as reader errors name it: "unit value",
  // "boolean `true`", "integer `-1`", "floating point `28.5`",
  // "string \"abc\"", "sequence", "map".
  std::string unexpected() const;

  // Typed reads with the reader's error texts (without a position, since the
  // value no longer has one): "invalid type: floating point `28.5`, expected
  // u32", "invalid value: integer `-1`, expected u32".
  Expected<uint32_t> to_u32() const;
  Expected<uint64_t> to_u64() const;
  Expected<double> to_f64() const;
  Expected<bool> to_bool() const;
  Expected<std::string> to_text() const;

  // Compact JSON text.
  void write(std::string& out) const;
  std::string to_json() const;

  // Building: append an element to an array, or set a member of an object
  // (replacing the value of an existing member of that name).
  void push_back(JsonValue item);
  void set(std::string key, JsonValue value);

  bool operator==(const JsonValue& other) const;

 private:
  enum class NumberKind { u64, i64, f64 };

  Kind kind_ = Kind::null;
  NumberKind number_ = NumberKind::u64;
  bool bool_ = false;
  uint64_t u64_ = 0;
  int64_t i64_ = 0;
  double f64_ = 0;
  std::string string_;
  std::vector<JsonValue> items_;
  std::vector<JsonMember> members_;
};

struct JsonMember {
  std::string key;
  JsonValue value;

  bool operator==(const JsonMember&) const = default;
};

}  // namespace vallix
