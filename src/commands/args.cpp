/*
 * Turns the members of a call's JSON payload into typed values, or ends the call with a thrown
 * ArgumentError. Each public getter pairs a key with a reader function; `required` and `optional`
 * fetch the value through `member`, run the reader on it and pass a failure to `ArgReader::fail`.
 * The readers return Expected and know neither key nor command, which `ArgReader::fail` adds.
 * Because the first failure throws, the order of a handler's getter calls decides which error the
 * page sees.
 */
#include "commands/args.h"

namespace vallix {
namespace {

std::string invalid_type(const JsonValue& v, std::string_view expected) {
  return "invalid type: " + v.unexpected() + ", expected " + std::string(expected);
}

Expected<std::string> read_text(const JsonValue& v) { return v.to_text(); }
Expected<uint32_t> read_u32(const JsonValue& v) { return v.to_u32(); }
Expected<bool> read_bool(const JsonValue& v) { return v.to_bool(); }

// A name's index is cast to ExportMode, so the order here must match the enumerators:
// "thumbnails", at index 1, becomes the mode with value 1.
constexpr std::string_view kExportModes[] = {"project", "thumbnails", "originals"};

Expected<ExportMode> export_mode_named(std::string_view name) {
  for (size_t i = 0; i < std::size(kExportModes); ++i)
    if (name == kExportModes[i]) return static_cast<ExportMode>(i);
  // The names are spelled out by hand, so a new mode has to be added to this text as well as to
  // the array.
  return fail("unknown variant `" + std::string(name) + "`, expected one of `project`, `thumbnails`, `originals`");
}

}  // namespace

Expected<std::vector<std::string>> read_text_list(const JsonValue& v) {
  if (!v.is_array()) return fail(invalid_type(v, "a sequence"));
  std::vector<std::string> out;
  out.reserve(v.items().size());
  for (const JsonValue& item : v.items()) {
    Expected<std::string> text = item.to_text();
    // The first element that is not text fails the whole list; no partial list is returned.
    if (!text) return std::move(text).take_error();
    out.push_back(std::move(*text));
  }
  return out;
}

// An export mode is a bare variant name, or an object whose single member is
// named by one with the value null.
Expected<ExportMode> read_export_mode(const JsonValue& v) {
  if (v.is_string()) return export_mode_named(v.as_string());
  if (!v.is_object()) return fail(invalid_type(v, "string or map"));
  if (v.members().size() != 1) return fail("invalid value: map, expected map with a single key");
  const JsonMember& only = v.members().front();
  Expected<ExportMode> mode = export_mode_named(only.key);
  // {"project": null} is accepted and {"project": 1} is refused here. An unknown name keeps its
  // own error whatever its value is.
  if (mode && !only.value.is_null()) return fail(invalid_type(only.value, "unit"));
  return mode;
}

Expected<Frame> read_frame(const JsonValue& v) {
  if (!v.is_array()) return fail(invalid_type(v, "an array of length 4"));
  const auto& items = v.items();
  double values[4];
  for (size_t i = 0; i < 4; ++i) {
    // Length is checked element by element: [1, 2, 3] fails with "invalid length 3", while ["x"]
    // fails on its element before its length is noticed.
    if (i >= items.size()) return fail("invalid length " + std::to_string(i) + ", expected an array of length 4");
    Expected<double> number = items[i].to_f64();
    if (!number) return std::move(number).take_error();
    values[i] = *number;
  }
  // Surplus elements are refused only after the first four have been read as numbers.
  if (items.size() > 4)
    return fail("invalid length " + std::to_string(items.size()) + ", expected fewer elements in array");
  return Frame{values[0], values[1], values[2], values[3]};
}

void ArgReader::fail(std::string_view key, const std::string& reason) const {
  throw ArgumentError{"invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
                      "`: " + reason};
}

const JsonValue* ArgReader::member(std::string_view key, bool required) const {
  if (payload_.json_error) fail(key, *payload_.json_error);
  if (!payload_.json) {
    fail(key, "command " + std::string(command_) + " expected a value for key " + std::string(key) +
                  " but the IPC call used a bytes payload");
  }
  const JsonValue* v = payload_.json->find(key);
  if (!v) {
    if (required) fail(key, "command " + std::string(command_) + " missing required key " + std::string(key));
    return nullptr;
  }
  // Null counts as absent for an optional argument only. For a required one it goes on to the
  // reader, which judges it like any other value.
  if (!required && v->is_null()) return nullptr;
  return v;
}

template <class T>
T ArgReader::required(std::string_view key, ValueReader<T> read) const {
  // With `true`, `member` throws instead of returning nullptr, so the dereference always has a
  // value.
  Expected<T> value = read(*member(key, true));
  if (!value) fail(key, value.error());
  return std::move(*value);
}

// Only an absent or null member gives nullopt; a value that is present but of the wrong kind still
// throws.
template <class T>
std::optional<T> ArgReader::optional(std::string_view key, ValueReader<T> read) const {
  const JsonValue* v = member(key, false);
  if (!v) return std::nullopt;
  Expected<T> value = read(*v);
  if (!value) fail(key, value.error());
  return std::move(*value);
}

std::string ArgReader::text(std::string_view key) const { return required(key, read_text); }
std::optional<std::string> ArgReader::optional_text(std::string_view key) const {
  return optional(key, read_text);
}
std::vector<std::string> ArgReader::text_list(std::string_view key) const { return required(key, read_text_list); }
std::optional<std::vector<std::string>> ArgReader::optional_text_list(std::string_view key) const {
  return optional(key, read_text_list);
}
uint32_t ArgReader::u32(std::string_view key) const { return required(key, read_u32); }
bool ArgReader::boolean(std::string_view key) const { return required(key, read_bool); }
std::optional<bool> ArgReader::optional_boolean(std::string_view key) const { return optional(key, read_bool); }
ExportMode ArgReader::export_mode(std::string_view key) const { return required(key, read_export_mode); }
std::optional<Frame> ArgReader::optional_frame(std::string_view key) const { return optional(key, read_frame); }

// An absent password and an empty one both return empty text, so `given` is what tells them apart.
// It is written unconditionally and must not be null.
SecretText ArgReader::optional_secret(std::string_view key, bool* given) const {
  auto text = optional_text(key);
  *given = text.has_value();
  return SecretText(text ? std::move(*text) : std::string());
}

}  // namespace vallix
