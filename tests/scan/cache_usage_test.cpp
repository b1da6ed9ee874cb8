/*
 * Runs the cache_usage and clear_cache commands against a temporary cache home and compares their
 * JSON replies with the files on disk. Both cover two folders, previews and scans, and count only
 * regular files lying directly inside them. Clearing replies with the totals of what it removed,
 * in the same form as measuring.
 */
#include "scan/cache_usage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/env_override.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "support/unprivileged.h"

namespace vallix {
namespace {

using testing::EnvOverride;
using testing::TempDir;
using testing::TestApp;

constexpr const char kZeros[] = R"({"previews_bytes":0,"previews_files":0,"scans_bytes":0,"scans_files":0})";

// Only a.jpg and b.jpg count as previews, 10 + 20 = 30 bytes; the file in the subfolder and the
// link are neither counted nor deleted.
TEST(CacheCommands, MeasureAndClearOnlyRegularFilesDirectlyInside) {
  TempDir dir;
  EnvOverride env("XDG_CACHE_HOME", dir.path());
  TestApp t;
  // Neither folder exists yet.
  EXPECT_EQ(t.call("cache_usage").json, kZeros);
  EXPECT_EQ(t.call("clear_cache").json, kZeros);

  const std::string previews = dir / "com.vallix.app/previews";
  dir.write("com.vallix.app/previews/a.jpg", std::string(10, 'a'));
  dir.write("com.vallix.app/previews/b.jpg", std::string(20, 'b'));
  dir.write("com.vallix.app/previews/sub/c.jpg", std::string(40, 'c'));
  symlink((previews + "/a.jpg").c_str(), (previews + "/link.jpg").c_str());
  dir.write("com.vallix.app/scans/cache.json", "{}");

  const std::string measured = R"({"previews_bytes":30,"previews_files":2,"scans_bytes":2,"scans_files":1})";
  EXPECT_EQ(t.call("cache_usage").json, measured);
  EXPECT_EQ(t.call("clear_cache").json, measured);
  EXPECT_EQ(t.call("cache_usage").json, kZeros);
  struct stat st;
  // lstat looks at the link itself. Its target a.jpg has just been deleted, so stat would fail
  // even though the link is still there.
  EXPECT_EQ(lstat((previews + "/link.jpg").c_str(), &st), 0);
  EXPECT_EQ(stat((previews + "/sub/c.jpg").c_str(), &st), 0);
}

TEST(CacheCommands, NoCacheHome) {
  EnvOverride env;
  env.set("XDG_CACHE_HOME", std::nullopt).set("HOME", std::nullopt);
  // Without HOME the password database still names a home for root; only
  // check that the texts are right when there is truly none.
  if (cache_dirs()) GTEST_SKIP() << "the password database names a home folder";
  TestApp t;
  // Measuring treats a missing cache home as empty, while clearing reports it as an error.
  EXPECT_EQ(t.call("cache_usage").json, kZeros);
  EXPECT_EQ(t.call("clear_cache").json, "\"no_cache_dir\"");
}

TEST(CacheCommands, AFailedDeletionStopsAndReportsTheSystemText) {
  TempDir dir;
  EnvOverride env("XDG_CACHE_HOME", dir.path());
  dir.write("com.vallix.app/previews/a.jpg", "a");
  dir.write("com.vallix.app/scans/cache.json", "{}");
  // Everything belongs to the unprivileged user but the previews folder is read-only.
  chown(dir.path().c_str(), 65534, 65534);
  chown((dir / "com.vallix.app").c_str(), 65534, 65534);
  chown((dir / "com.vallix.app/scans").c_str(), 65534, 65534);
  chown((dir / "com.vallix.app/scans/cache.json").c_str(), 65534, 65534);
  // Deleting a file needs write permission on its folder, so this mode blocks the removal of
  // a.jpg. Root would bypass it, hence the unprivileged run below.
  chmod((dir / "com.vallix.app/previews").c_str(), 0555);
  std::string why;
  auto reply = testing::run_unprivileged([] { return vallix::clear_cache().error(); }, &why);
  if (!reply) GTEST_SKIP() << why;
  EXPECT_EQ(*reply, "Permission denied (os error 13)");
  struct stat st;
  // The scans folder could have been cleared, so its surviving file shows that previews come first
  // and that the first failure ends the work.
  EXPECT_EQ(stat((dir / "com.vallix.app/scans/cache.json").c_str(), &st), 0);
}

}  // namespace
}  // namespace vallix
