/*
 * Finds the home folder and builds the cache, data and configuration folders on it. The last three
 * go through xdg_dir, which asks home_dir only when its variable holds no absolute path, so a
 * missing home matters only then.
 */
#include "core/user_dirs.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "core/app_info.h"
#include "core/paths.h"

namespace vallix {

std::optional<std::string> home_dir() {
  if (const char* home = getenv("HOME"); home && *home) return std::string(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no limit, hence the fallback size. The strings of entry live in
  // this buffer, so pw_dir is copied before it goes.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry;
  passwd* found = nullptr;
  // No matching user still returns 0, with found left null.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir)
    return std::string(found->pw_dir);
  return std::nullopt;
}

std::optional<std::string> xdg_dir(const char* variable, const char* home_relative) {
  if (const char* value = getenv(variable); value && value[0] == '/') return std::string(value);
  auto home = home_dir();
  if (!home) return std::nullopt;
  return path_join(*home, home_relative);
}

std::optional<std::string> app_cache_dir() {
  auto base = xdg_dir("XDG_CACHE_HOME", ".cache");
  if (!base) return std::nullopt;
  return path_join(*base, kAppIdentifier);
}

std::optional<std::string> app_data_dir() {
  auto base = xdg_dir("XDG_DATA_HOME", ".local/share");
  if (!base) return std::nullopt;
  return path_join(*base, kAppIdentifier);
}

std::optional<std::string> config_home() { return xdg_dir("XDG_CONFIG_HOME", ".config"); }

}  // namespace vallix
