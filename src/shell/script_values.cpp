/*
 * Reads typed members out of script objects without converting between types. The typed readers
 * fetch through `script_member`, check the type, and release the reference before returning a
 * plain value. A missing member and one of the wrong type both come back empty.
 */
#include "shell/script_values.h"

namespace vallix {

// The caller owns the returned reference. Undefined and null are folded into nullptr, so callers
// test for absence once.
JSCValue* script_member(JSCValue* object, const char* name) {
  if (!object || !jsc_value_is_object(object)) return nullptr;
  JSCValue* member = jsc_value_object_get_property(object, name);
  if (member && (jsc_value_is_undefined(member) || jsc_value_is_null(member))) {
    g_object_unref(member);
    return nullptr;
  }
  return member;
}

std::optional<std::string> script_text(JSCValue* object, const char* name) {
  JSCValue* member = script_member(object, name);
  if (!member) return std::nullopt;
  std::optional<std::string> result;
  if (jsc_value_is_string(member)) {
    // Read with its length: a C string would end at the first NUL, so that
    // "app_version\u0000" would arrive as another, valid, name.
    GBytes* bytes = jsc_value_to_string_as_bytes(member);
    gsize size = 0;
    const auto* data = bytes ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
    // An empty string stays a present, empty text and is not reported as missing.
    result = data ? std::string(data, size) : std::string();
    if (bytes) g_bytes_unref(bytes);
  }
  g_object_unref(member);
  return result;
}

std::optional<bool> script_flag(JSCValue* object, const char* name) {
  JSCValue* member = script_member(object, name);
  if (!member) return std::nullopt;
  std::optional<bool> result;
  if (jsc_value_is_boolean(member)) result = jsc_value_to_boolean(member);
  g_object_unref(member);
  return result;
}

// A numeric string such as "5" gives no value.
std::optional<double> script_number(JSCValue* object, const char* name) {
  JSCValue* member = script_member(object, name);
  if (!member) return std::nullopt;
  std::optional<double> result;
  if (jsc_value_is_number(member)) result = jsc_value_to_double(member);
  g_object_unref(member);
  return result;
}

// The caller owns each item and hands the vector to `release_script_values`.
std::vector<JSCValue*> script_array_items(JSCValue* array) {
  std::vector<JSCValue*> items;
  if (!array || !jsc_value_is_array(array)) return items;
  JSCValue* length_value = jsc_value_object_get_property(array, "length");
  double length = length_value ? jsc_value_to_double(length_value) : 0;
  if (length_value) g_object_unref(length_value);
  // The length comes from the page, so the cap bounds the work: at most 100000 items are read and
  // the rest are dropped.
  for (guint i = 0; i < static_cast<guint>(length) && i < 100000; ++i) {
    items.push_back(jsc_value_object_get_property_at_index(array, i));
  }
  return items;
}

void release_script_values(std::vector<JSCValue*>& values) {
  for (JSCValue* value : values) {
    if (value) g_object_unref(value);
  }
  // Emptied so that a second call releases nothing twice.
  values.clear();
}

}  // namespace vallix
