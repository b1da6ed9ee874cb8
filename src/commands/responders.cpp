/*
 * Turns results into replies: errors go out through reply_error as quoted JSON strings, while
 * reply_json passes its text on unescaped. The respond_ forms test for an error before they read
 * the value.
 */
#include "commands/responders.h"

#include "core/json/json_writer.h"

namespace vallix {

Reply reply_null() { return Reply{true, "null"}; }
Reply reply_json(std::string json) { return Reply{true, std::move(json)}; }
Reply reply_text(const std::string& text) { return Reply{true, json_string(text)}; }
Reply reply_error(const std::string& text) { return Reply{false, json_string(text)}; }

Reply respond_optional_text(const Expected<std::optional<std::string>>& result) {
  if (!result) return reply_error(result.error());
  // An empty string still counts as a text: it sends "", not null.
  return *result ? reply_text(**result) : reply_null();
}

Reply respond_count(const Expected<uint64_t>& result) {
  if (!result) return reply_error(result.error());
  return reply_json(std::to_string(*result));
}

Reply reply_not_available(std::string_view command) {
  return reply_error(std::string(command) + " is not available yet");
}

}  // namespace vallix
