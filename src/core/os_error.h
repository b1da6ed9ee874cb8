// The operating system's error text as the page sees it:
// "No such file or directory (os error 2)". Untranslated on purpose, so the
// text does not depend on the user's locale.
#pragma once

#include <string>

namespace vallix {

std::string os_error_text(int error_number);

// os_error_text(errno), read at the call.
std::string last_os_error_text();

}  // namespace vallix
