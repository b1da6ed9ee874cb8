// The per-user folders of the XDG base directory rules, resolved by our own
// rules rather than GLib's: a variable counts only when it holds a non-empty
// absolute path, and the home folder is $HOME, else the password database.
#pragma once

#include <optional>
#include <string>

namespace vallix {

std::optional<std::string> home_dir();

// $variable when it is a non-empty absolute path, else <home>/<home_relative>.
std::optional<std::string> xdg_dir(const char* variable, const char* home_relative);

// <cache home>/com.vallix.app and <data home>/com.vallix.app.
std::optional<std::string> app_cache_dir();
std::optional<std::string> app_data_dir();

// The user's configuration folder ($XDG_CONFIG_HOME or ~/.config).
std::optional<std::string> config_home();

}  // namespace vallix
