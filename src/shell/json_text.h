// The few JSON values the shell writes itself (paths from dialogs, window
// sizes, drop events). Everything else the page receives is the core's own
// JSON text, passed through untouched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vallix {

// Appends `text` (UTF-8) as a JSON string literal: quotes, backslash and
// control characters escaped, U+2028 and U+2029 escaped as well so the
// literal is also a valid script literal.
void append_json_string(std::string& out, std::string_view text);

std::string json_string(std::string_view text);

// A JSON array of strings.
std::string json_string_array(const std::vector<std::string>& texts);

}  // namespace vallix
