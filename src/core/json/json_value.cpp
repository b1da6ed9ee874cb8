// The document tree of command payloads, read with the strict reader so that
// its errors match every other JSON text of the system.
#include "core/json/json_value.h"

#include <limits>
#include <unordered_map>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vallix {
namespace {

// Recursive descent: the first character picks the branch, and arrays and objects call back here
// for their parts. An error is handed up through the levels and leaves the reader in mid-text, so
// the reader must not be used afterwards; parse drops it.
Expected<JsonValue> parse_any(JsonReader& reader) {
  const auto peek = reader.peek_value_start();
  if (!peek) return reader.error_at_next("EOF while parsing a value");
  switch (*peek) {
    case 'n': {
      auto is_null = reader.read_null();
      if (!is_null) return std::move(is_null).take_error();
      return JsonValue();
    }
    case 't':
    case 'f': {
      auto b = reader.read_bool();
      if (!b) return std::move(b).take_error();
      return JsonValue(*b);
    }
    case '"': {
      auto s = reader.read_string();
      if (!s) return std::move(s).take_error();
      return JsonValue(std::move(*s));
    }
    case '[': {
      // enter can fail, so it runs before the bracket is passed and before the recursion; leave
      // pairs with it after the last element.
      if (auto r = reader.enter(); !r) return std::move(r).take_error();
      reader.advance();
      std::vector<JsonValue> items;
      bool first = true;
      for (;;) {
        auto more = reader.next_element(first);
        if (!more) return std::move(more).take_error();
        if (!*more) break;
        auto item = parse_any(reader);
        if (!item) return item;
        items.push_back(std::move(*item));
      }
      reader.leave();
      if (auto r = reader.end_array(); !r) return std::move(r).take_error();
      return JsonValue::array(std::move(items));
    }
    case '{': {
      if (auto r = reader.enter(); !r) return std::move(r).take_error();
      reader.advance();
      std::vector<JsonMember> members;
      std::unordered_map<std::string, size_t> index;  // later members replace earlier ones in place
      bool first = true;
      for (;;) {
        auto key = reader.next_key(first);
        if (!key) return std::move(key).take_error();
        if (!*key) break;
        if (auto r = reader.read_colon(); !r) return std::move(r).take_error();
        auto value = parse_any(reader);
        if (!value) return value;
        // The key is copied into the index because the original is moved into the member just
        // below. members.size() is the position a new member will take; for a known key emplace
        // inserts nothing and yields the earlier position.
        auto [it, inserted] = index.emplace(**key, members.size());
        if (inserted) {
          members.push_back(JsonMember{std::move(**key), std::move(*value)});
        } else {
          // A repeated key keeps its first place but takes the last value: {"a":1,"b":2,"a":3}
          // ends as a = 3, b = 2.
          members[it->second].value = std::move(*value);
        }
      }
      reader.leave();
      if (auto r = reader.end_object(); !r) return std::move(r).take_error();
      return JsonValue::object(std::move(members));
    }
    default: break;
  }
  auto n = reader.read_number();  // "expected value" when no number starts here
  if (!n) return std::move(n).take_error();
  switch (n->kind) {
    case JsonReader::Number::Kind::u64: return JsonValue(n->u);
    case JsonReader::Number::Kind::i64: return JsonValue(n->i);
    case JsonReader::Number::Kind::f64: break;
  }
  return JsonValue(n->d);
}

}  // namespace

JsonValue::JsonValue(bool value) : kind_(Kind::boolean), bool_(value) {}

JsonValue::JsonValue(uint64_t value) : kind_(Kind::number), number_(NumberKind::u64), u64_(value) {}

// Folding non-negative values into u64 gives an integer a single representation. operator==
// compares number_ first, so without this JsonValue(int64_t{5}) would differ from
// JsonValue(uint64_t{5}).
JsonValue::JsonValue(int64_t value) : kind_(Kind::number) {
  if (value >= 0) {
    number_ = NumberKind::u64;
    u64_ = static_cast<uint64_t>(value);
  } else {
    number_ = NumberKind::i64;
    i64_ = value;
  }
}

JsonValue::JsonValue(double value) : kind_(Kind::number), number_(NumberKind::f64), f64_(value) {}

JsonValue::JsonValue(std::string text) : kind_(Kind::string), string_(std::move(text)) {}

JsonValue JsonValue::array(std::vector<JsonValue> items) {
  JsonValue v;
  v.kind_ = Kind::array;
  // The fields of the other kinds keep their empty defaults, which unchecked accessors such as
  // as_string rely on.
  v.items_ = std::move(items);
  return v;
}

JsonValue JsonValue::object() { return object(std::vector<JsonMember>{}); }

JsonValue JsonValue::object(std::vector<JsonMember> members) {
  JsonValue v;
  v.kind_ = Kind::object;
  v.members_ = std::move(members);
  return v;
}

Expected<JsonValue> JsonValue::parse(std::string_view text) {
  JsonReader reader(text);
  auto value = parse_any(reader);
  if (!value) return value;
  // Runs after the value so that leftover text is an error: "1 2" reads 1 and then fails here.
  if (auto r = reader.finish(); !r) return std::move(r).take_error();
  return value;
}

// A u64 counts up to 9223372036854775807; one more and this is false, so as_i64 returns 0 instead
// of a wrapped negative number.
bool JsonValue::is_i64() const {
  if (kind_ != Kind::number) return false;
  if (number_ == NumberKind::i64) return true;
  return number_ == NumberKind::u64 && u64_ <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
}

// Goes by the stored kind, not the numeric value: -1 and the double 3.0 both give 0, which only
// is_u64 tells from a real 0.
uint64_t JsonValue::as_u64() const { return is_u64() ? u64_ : 0; }

int64_t JsonValue::as_i64() const {
  if (!is_i64()) return 0;
  return number_ == NumberKind::i64 ? i64_ : static_cast<int64_t>(u64_);
}

// Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
double JsonValue::as_double() const {
  if (kind_ != Kind::number) return 0;
  switch (number_) {
    case NumberKind::u64: return static_cast<double>(u64_);
    case NumberKind::i64: return static_cast<double>(i64_);
    case NumberKind::f64: break;
  }
  return f64_;
}

// Scans linearly and returns the first match. The pointer reaches into members_, so it may dangle
// once this value is changed or destroyed.
const JsonValue* JsonValue::find(std::string_view key) const {
  if (kind_ != Kind::object) return nullptr;
  for (const JsonMember& m : members_) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

std::string JsonValue::unexpected() const {
  switch (kind_) {
    case Kind::null: return "unit value";
    case Kind::boolean: return bool_ ? "boolean `true`" : "boolean `false`";
    case Kind::number:
      switch (number_) {
        case NumberKind::u64: return "integer `" + std::to_string(u64_) + "`";
        case NumberKind::i64: return "integer `" + std::to_string(i64_) + "`";
        case NumberKind::f64: return unexpected_float(f64_);
      }
      break;
    case Kind::string: return unexpected_string(string_);
    case Kind::array: return "sequence";
    case Kind::object: return "map";
  }
  return {};
}

// A negative integer has the right type but a value out of range, while a double is the wrong type
// even when whole: -1 gives "invalid value", 1.0 gives "invalid type".
Expected<uint64_t> JsonValue::to_u64() const {
  if (is_u64()) return u64_;
  if (kind_ == Kind::number && number_ == NumberKind::i64) return fail(invalid_value_text(unexpected(), "u64"));
  return fail(invalid_type_text(unexpected(), "u64"));
}

// The range test comes first, so an integer that gets past it is too large or negative: 4294967295
// passes, 4294967296 and -1 are invalid values, and 1.5 is an invalid type.
Expected<uint32_t> JsonValue::to_u32() const {
  if (is_u64() && u64_ <= std::numeric_limits<uint32_t>::max()) return static_cast<uint32_t>(u64_);
  if (is_u64() || (kind_ == Kind::number && number_ == NumberKind::i64)) {
    return fail(invalid_value_text(unexpected(), "u32"));
  }
  return fail(invalid_type_text(unexpected(), "u32"));
}

Expected<double> JsonValue::to_f64() const {
  if (kind_ == Kind::number) return as_double();
  return fail(invalid_type_text(unexpected(), "f64"));
}

Expected<bool> JsonValue::to_bool() const {
  if (kind_ == Kind::boolean) return bool_;
  return fail(invalid_type_text(unexpected(), "a boolean"));
}

Expected<std::string> JsonValue::to_text() const {
  if (kind_ == Kind::string) return string_;
  return fail(invalid_type_text(unexpected(), "a string"));
}

// Appends to out without clearing it, recursing into items and members in stored order. A double
// that is not finite comes out as null and so reads back as another kind.
void JsonValue::write(std::string& out) const {
  switch (kind_) {
    case Kind::null: out += "null"; return;
    case Kind::boolean: out += bool_ ? "true" : "false"; return;
    case Kind::number:
      switch (number_) {
        case NumberKind::u64: append_u64(out, u64_); return;
        case NumberKind::i64: append_i64(out, i64_); return;
        case NumberKind::f64: append_f64(out, f64_); return;
      }
      return;
    case Kind::string: append_json_string(out, string_); return;
    case Kind::array:
      out.push_back('[');
      for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out.push_back(',');
        items_[i].write(out);
      }
      out.push_back(']');
      return;
    case Kind::object:
      out.push_back('{');
      for (size_t i = 0; i < members_.size(); ++i) {
        if (i) out.push_back(',');
        append_json_string(out, members_[i].key);
        out.push_back(':');
        members_[i].value.write(out);
      }
      out.push_back('}');
      return;
  }
}

std::string JsonValue::to_json() const {
  std::string out;
  write(out);
  return out;
}

// A value of another kind is first replaced by an empty array: null starts a new one, but a string
// or object loses its content. Taking item by value lets a caller pass an element of this same
// array even if the vector reallocates.
void JsonValue::push_back(JsonValue item) {
  if (kind_ != Kind::array) *this = array();
  items_.push_back(std::move(item));
}

// Like push_back, this discards a value of the wrong kind. The search keeps a name from being
// added twice, and a replaced member stays in its place in the output.
void JsonValue::set(std::string key, JsonValue value) {
  if (kind_ != Kind::object) *this = object();
  for (JsonMember& m : members_) {
    if (m.key == key) {
      m.value = std::move(value);
      return;
    }
  }
  members_.push_back(JsonMember{std::move(key), std::move(value)});
}

// Compares strictly: 1 and 1.0 differ because their number kinds do, members must be in the same
// order, and NaN is unequal to NaN.
bool JsonValue::operator==(const JsonValue& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::null: return true;
    case Kind::boolean: return bool_ == other.bool_;
    case Kind::number:
      if (number_ != other.number_) return false;
      switch (number_) {
        case NumberKind::u64: return u64_ == other.u64_;
        case NumberKind::i64: return i64_ == other.i64_;
        case NumberKind::f64: return f64_ == other.f64_;
      }
      return false;
    case Kind::string: return string_ == other.string_;
    case Kind::array: return items_ == other.items_;
    case Kind::object: return members_ == other.members_;
  }
  return false;
}

}  // namespace vallix
