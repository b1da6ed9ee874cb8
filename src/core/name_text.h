// Text that becomes part of a file name (a copy's label, a LUT's stem), and
// Unicode white space, handled the same in every locale: trimming must not
// depend on the process locale (GTK sets one) the way the C library's
// character classes do.
#pragma once

#include <string>
#include <string_view>

namespace vallix {

// True for the characters of Unicode's White_Space property, the whole list.
bool is_white_space(char32_t c);

// The code point that starts at byte `i` of UTF-8 text and its length in
// bytes; a byte that starts no valid sequence is taken as U+FFFD, one byte long.
char32_t code_point_at(std::string_view text, size_t i, size_t& length);

// `text` without White_Space characters at both ends.
std::string_view trim_white_space(std::string_view text);

// Control characters (U+0000-U+001F, U+007F-U+009F) and the nine characters
// / \ : * ? " < > | that some file system or desktop refuses in a name become
// spaces; then white space is trimmed from both ends. May be empty.
std::string clean_name_part(std::string_view text);

}  // namespace vallix
