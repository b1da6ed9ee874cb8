#include "core/user_dirs.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace vallix {
namespace {

std::optional<std::string> password_home() {
  long size_hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size_hint > 0 ? static_cast<size_t>(size_hint) : 1024);
  for (;;) {
    passwd entry{};
    passwd* result = nullptr;
    const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result);
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || !result || !result->pw_dir || !*result->pw_dir) return std::nullopt;
    return std::string(result->pw_dir);
  }
}

// base + "/" + name, without doubling a slash that base already ends with.
std::string join(const std::string& base, const char* name) {
  if (!base.empty() && base.back() == '/') return base + name;
  return base + "/" + name;
}

}  // namespace

std::optional<std::string> home_dir() {
  const char* home = getenv("HOME");
  if (home && *home) return std::string(home);
  return password_home();
}

std::optional<std::string> cache_home() {
  const char* xdg = getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg);
  auto home = home_dir();
  if (!home) return std::nullopt;
  return join(*home, ".cache");
}

std::optional<std::string> app_cache_dir() {
  auto home = cache_home();
  if (!home) return std::nullopt;
  return join(*home, kAppIdentifier);
}

}  // namespace vallix
