// Unicode lower case of UTF-8 text by the root locale's rules, so "I" becomes
// "i" whatever the process locale (the Turkish one lower-cases it otherwise).
// Used where names are compared or sorted without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace vallix {

// Invalid sequences become U+FFFD first.
std::string unicode_lower(std::string_view text);

}  // namespace vallix
