#include "core/user_dirs.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

namespace vallix {
namespace {

TEST(UserDirs, CacheHomeRule) {
  setenv("HOME", "/home/u", 1);
  setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
  EXPECT_EQ(cache_home(), "/xdg/cache");
  EXPECT_EQ(app_cache_dir(), "/xdg/cache/com.vallix.app");

  // Only a non-empty absolute XDG_CACHE_HOME counts.
  for (const char* ignored : {"", "relative/cache"}) {
    setenv("XDG_CACHE_HOME", ignored, 1);
    EXPECT_EQ(cache_home(), "/home/u/.cache") << ignored;
  }
  unsetenv("XDG_CACHE_HOME");
  setenv("HOME", "/home/u/", 1);
  EXPECT_EQ(app_cache_dir(), "/home/u/.cache/com.vallix.app");

  // Without HOME the password database names the home folder.
  unsetenv("HOME");
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(home_dir(), std::string(entry->pw_dir));
}

}  // namespace
}  // namespace vallix
