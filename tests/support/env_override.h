// Sets environment variables for one test and puts the old values back.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vallix::testing {

class EnvOverride {
 public:
  EnvOverride() = default;
  EnvOverride(const char* name, const std::optional<std::string>& value) { set(name, value); }
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;
  ~EnvOverride() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first.c_str(), it->second);
    tzset();
  }

  // Sets (or with nullopt, removes) the variable; TZ takes effect at once.
  EnvOverride& set(const char* name, const std::optional<std::string>& value) {
    const char* old = getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    apply(name, value);
    tzset();
    return *this;
  }

 private:
  static void apply(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace vallix::testing
