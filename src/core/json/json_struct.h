// Reading a record with named fields, written either as an object (members in
// any order, unknown members skipped) or as an array of its values in declared
// order. Every record reader of the system (photo, scan cache entries) goes
// through here so that they fail alike: "missing field `x`",
// "duplicate field `x`", "invalid length 3, expected struct X with 4 elements".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_reader.h"

namespace vallix {

struct JsonStruct {
  std::string_view name;           // "Photo": errors say "struct Photo"
  const std::string_view* keys;    // in declared order
  size_t count;                    // at most 64
  uint64_t required_in_object;     // bit i: key i must be present in the object form
  uint64_t required_in_array;      // bit i: value i must be present in the array form
};

// Reads one record at the reader's position. `field(i)` reads the value of
// field i (the reader stands at its value) and returns Expected<void>.
template <class ReadField>
Expected<void> read_json_struct(JsonReader& reader, const JsonStruct& shape, ReadField&& field) {
  const auto peek = reader.peek_value_start();
  if (!peek) return reader.error_at_next("EOF while parsing a value");
  auto struct_name = [&] { return "struct " + std::string(shape.name); };
  if (*peek != '[' && *peek != '{') return reader.invalid_type(struct_name());
  const bool array_form = *peek == '[';
  if (auto r = reader.enter(); !r) return r;
  reader.advance();

  // Errors of the record itself (as opposed to those of a value inside it)
  // are placed after the closing bracket has been consumed.
  std::string own_error;
  bool first = true;
  if (array_form) {
    size_t present = 0;
    for (; present < shape.count; ++present) {
      auto more = reader.next_element(first);
      if (!more) return std::move(more).take_error();
      if (!*more) break;
      if (auto r = field(present); !r) return r;
    }
    for (size_t i = present; i < shape.count; ++i) {
      if (shape.required_in_array >> i & 1) {
        own_error = invalid_length_text(i, struct_name() + " with " + std::to_string(shape.count) + " elements");
        break;
      }
    }
  } else {
    uint64_t seen = 0;
    size_t expected_next = 0;  // files written by this system list the keys in declared order
    for (;;) {
      auto key = reader.next_key_view(first);
      if (!key) return std::move(key).take_error();
      if (!*key) break;
      size_t index = shape.count;
      if (expected_next < shape.count && shape.keys[expected_next] == **key) {
        index = expected_next;
      } else {
        for (size_t i = 0; i < shape.count; ++i) {
          if (shape.keys[i] == **key) {
            index = i;
            break;
          }
        }
      }
      expected_next = index + 1;
      if (index < shape.count && (seen >> index & 1)) {
        own_error = duplicate_field_text(**key);
        break;
      }
      if (auto r = reader.read_colon(); !r) return r;
      if (index == shape.count) {
        if (auto r = reader.skip_value(); !r) return r;
        continue;
      }
      seen |= uint64_t{1} << index;
      if (auto r = field(index); !r) return r;
    }
    if (own_error.empty()) {
      for (size_t i = 0; i < shape.count; ++i) {
        if ((shape.required_in_object >> i & 1) && !(seen >> i & 1)) {
          own_error = missing_field_text(shape.keys[i]);
          break;
        }
      }
    }
  }
  reader.leave();
  auto end = array_form ? reader.end_array() : reader.end_object();
  if (!own_error.empty()) return reader.error_here(own_error);
  return end;
}

}  // namespace vallix

namespace vallix {

// Reads an array of exactly `count` values ("an array of length 2"): fewer
// fail with "invalid length n, expected an array of length 2", more with
// "trailing characters". `element(i)` reads value i.
template <class ReadElement>
Expected<void> read_json_fixed_array(JsonReader& reader, size_t count, ReadElement&& element) {
  const std::string expected = "an array of length " + std::to_string(count);
  const auto peek = reader.peek_value_start();
  if (!peek) return reader.error_at_next("EOF while parsing a value");
  if (*peek != '[') return reader.invalid_type(expected);
  if (auto r = reader.enter(); !r) return r;
  reader.advance();
  std::string own_error;
  bool first = true;
  for (size_t i = 0; i < count; ++i) {
    auto more = reader.next_element(first);
    if (!more) return std::move(more).take_error();
    if (!*more) {
      own_error = invalid_length_text(i, expected);
      break;
    }
    if (auto r = element(i); !r) return r;
  }
  reader.leave();
  auto end = reader.end_array();
  if (!own_error.empty()) return reader.error_here(own_error);
  return end;
}

// Reads an array of any length ("a sequence"); `element()` reads each value.
template <class ReadElement>
Expected<void> read_json_sequence(JsonReader& reader, ReadElement&& element) {
  const auto peek = reader.peek_value_start();
  if (!peek) return reader.error_at_next("EOF while parsing a value");
  if (*peek != '[') return reader.invalid_type("a sequence");
  if (auto r = reader.enter(); !r) return r;
  reader.advance();
  bool first = true;
  for (;;) {
    auto more = reader.next_element(first);
    if (!more) return std::move(more).take_error();
    if (!*more) break;
    if (auto r = element(); !r) return r;
  }
  reader.leave();
  return reader.end_array();
}

// Optional values: null gives none; anything else is read by `read`.
template <class T, class Read>
Expected<void> read_json_optional(JsonReader& reader, std::optional<T>& out, Read&& read) {
  auto is_null = reader.read_null();
  if (!is_null) return std::move(is_null).take_error();
  if (*is_null) {
    out.reset();
    return {};
  }
  auto value = read();
  if (!value) return std::move(value).take_error();
  out = std::move(*value);
  return {};
}

// Assigns a read value to `out`, passing an error on.
template <class T, class U>
Expected<void> assign_json(Expected<U> value, T& out) {
  if (!value) return std::move(value).take_error();
  out = std::move(*value);
  return {};
}

}  // namespace vallix
