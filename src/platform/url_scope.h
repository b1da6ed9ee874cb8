// Which addresses the application may hand to the desktop's browser. The
// page can ask for any address, so the rule sits here, in native code, and
// not in the page: only web pages, mail and telephone links leave the
// program; "file:" and every other scheme are refused.
#pragma once

#include <string_view>

namespace vallix {

// True for "http://", "https://", "mailto:" and "tel:" addresses (the scheme
// compared without regard to ASCII case) that hold no control character or
// space, since those never belong to a well-formed address. A "mailto:"
// address may carry only the fields "subject", "body", "cc" and "bcc" (names
// compared as the mail program reads them: unescaped, any letter case).
bool opener_allows_url(std::string_view url);

}  // namespace vallix
