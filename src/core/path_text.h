// Paths are byte strings. Where a path becomes text (keys, replies to the
// page) it is read as UTF-8 with every maximal invalid subpart replaced by
// U+FFFD, so the same bytes always give the same text.
#pragma once

#include <string>
#include <string_view>

namespace vallix {

std::string lossy_path_text(std::string_view bytes);

// True when the bytes are valid UTF-8 (then lossy_path_text returns them unchanged).
bool is_valid_utf8(std::string_view bytes);

// True when the path has no NUL byte and can be handed to a system call.
inline bool is_system_path(std::string_view path) { return path.find('\0') == std::string_view::npos; }

// The error text for a path that is not a system path.
inline constexpr const char* kNulInPath = "file name contained an unexpected NUL byte";

}  // namespace vallix
