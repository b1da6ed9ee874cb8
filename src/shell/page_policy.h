// The page's origin and the rules that keep the window on it: the
// Content-Security-Policy every embedded file is served with, and which
// addresses the web view may navigate to.
#pragma once

#include <string_view>

namespace vallix {

inline constexpr std::string_view kAppScheme = "vallix";
inline constexpr std::string_view kAppOrigin = "vallix://localhost";
inline constexpr std::string_view kAppPageUrl = "vallix://localhost/";

// Scripts only from the embedded files (no inline code, no eval); images
// also from local files (asset:) and data/blob addresses the page makes
// itself; no frames, plugins, forms or base-address changes. Inline styles
// are allowed: the components set element styles, and a style cannot run code.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' asset: data: blob:; media-src 'self' asset:; font-src 'self' data:; "
    "connect-src 'self'; worker-src 'self'; object-src 'none'; frame-src 'none'; "
    "child-src 'none'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'";

// True for addresses on the application's own origin: vallix://localhost
// followed by nothing, "/", "?" or "#".
bool is_app_url(std::string_view url);

}  // namespace vallix
