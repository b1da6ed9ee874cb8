// A text quoted for an error message, the way a debug listing writes a
// string, so that a refused value or a failure's own message can be read
// whatever characters it holds: between double quotes, with '"' and '\'
// escaped, tab, carriage return, line feed and NUL by their names (\t \r \n
// \0), and every other control character (U+0001-U+001F, U+007F and
// U+0080-U+009F) by its code point ("\u{1b}", "\u{85}").
//
// The messages travel to the page inside JSON replies, which must be UTF-8:
// bytes that are not UTF-8 become U+FFFD, as in path texts. Other characters
// stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace vallix {

std::string quoted_text(std::string_view text);

}  // namespace vallix
