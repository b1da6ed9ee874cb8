#include "core/user_dirs.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "support/env_override.h"

namespace vallix {
namespace {

TEST(UserDirs, CacheHomeRule) {
  testing::EnvOverride env;
  env.set("HOME", "/home/u").set("XDG_CACHE_HOME", "/xdg/cache");
  EXPECT_EQ(app_cache_dir(), "/xdg/cache/com.vallix.app");

  // Only a non-empty absolute XDG_CACHE_HOME counts.
  for (const char* ignored : {"", "relative/cache"}) {
    env.set("XDG_CACHE_HOME", ignored);
    EXPECT_EQ(app_cache_dir(), "/home/u/.cache/com.vallix.app") << ignored;
  }

  // Without HOME the password database names the home folder.
  env.set("HOME", std::nullopt);
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(home_dir(), std::string(entry->pw_dir));
}

}  // namespace
}  // namespace vallix
