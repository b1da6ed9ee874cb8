// The per-user folders the application keeps its files in.
//
// The cache home is $XDG_CACHE_HOME when that holds a non-empty absolute
// path (a relative one is ignored, as the XDG rules ask), else ".cache" in the
// home folder: $HOME when set and non-empty, else the home folder of the
// user's password-database entry. The application's own folder inside it is
// named after its identifier.
#pragma once

#include <optional>
#include <string>

namespace vallix {

inline constexpr const char* kAppIdentifier = "com.vallix.app";

// The user's home folder; none when neither HOME nor the password database
// gives one.
std::optional<std::string> home_dir();

// The per-user cache home; none when there is no home to put it in.
std::optional<std::string> cache_home();

// cache_home() followed by the application identifier. Not created here.
std::optional<std::string> app_cache_dir();

}  // namespace vallix
