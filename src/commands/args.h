// Reads the page arguments of one command, in the command's order. The first
// failure ends the call: it throws `ArgumentError`, whose text is the reply
// ("invalid args `<key>` for command `<command>`: <reason>").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/secret.h"
#include "filters/frame.h"
#include "project/export_mode.h"

namespace vallix {

struct ArgumentError {
  std::string text;
};

// The arguments of one call: a JSON value (normally an object), or a raw
// byte payload, which no command accepts. Arguments sent as JSON text that
// the reader refuses (nested too deep, a lone surrogate) keep the reader's
// text, which is the reply of the first argument read.
struct Payload {
  std::optional<JsonValue> json;  // absent: raw bytes, or unreadable JSON
  std::optional<std::string> json_error;
};

class ArgReader {
 public:
  ArgReader(std::string_view command, const Payload& payload) : command_(command), payload_(payload) {}

  std::string text(std::string_view key) const;
  std::optional<std::string> optional_text(std::string_view key) const;
  SecretText optional_secret(std::string_view key, bool* given) const;
  std::vector<std::string> text_list(std::string_view key) const;
  std::optional<std::vector<std::string>> optional_text_list(std::string_view key) const;
  uint32_t u32(std::string_view key) const;
  bool boolean(std::string_view key) const;
  std::optional<bool> optional_boolean(std::string_view key) const;
  ExportMode export_mode(std::string_view key) const;
  std::optional<Frame> optional_frame(std::string_view key) const;

 private:
  template <class T>
  using ValueReader = Expected<T> (*)(const JsonValue&);
  template <class T>
  T required(std::string_view key, ValueReader<T> read) const;
  template <class T>
  std::optional<T> optional(std::string_view key, ValueReader<T> read) const;

  // The member for `key`: nullptr when absent (or null and optional).
  const JsonValue* member(std::string_view key, bool required) const;
  [[noreturn]] void fail(std::string_view key, const std::string& reason) const;

  std::string_view command_;
  const Payload& payload_;
};

// The argument kinds that JsonValue does not read by itself, with the
// reader's texts.
Expected<std::vector<std::string>> read_text_list(const JsonValue& v);
Expected<ExportMode> read_export_mode(const JsonValue& v);
Expected<Frame> read_frame(const JsonValue& v);

}  // namespace vallix
