// The reply forms that commands share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/reply.h"
#include "core/expected.h"

namespace vallix {

Reply reply_null();
Reply reply_json(std::string json);
Reply reply_text(const std::string& text);  // a JSON string
Reply reply_error(const std::string& text);

// No text sends null, a text a JSON string; an error passes through.
Reply respond_optional_text(const Expected<std::optional<std::string>>& result);
// The count as decimal digits; an error passes through.
Reply respond_count(const Expected<uint64_t>& result);

// The reply of a command whose body has not been built into this version.
Reply reply_not_available(std::string_view command);

}  // namespace vallix
