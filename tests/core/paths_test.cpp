/*
 * Exercises the path helpers on texts alone, without touching the disk, and then canonical_path on
 * a real temporary folder. The lexical helpers answer from the characters of the path: they
 * overlook repeated slashes and inner "." parts but never resolve "..", since that would need the
 * file system. The last test covers the one helper here that follows links and can fail.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include "core/canonical_path.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

// Means that there is no such part, which differs from a part that is present but empty.
constexpr std::optional<std::string_view> none = std::nullopt;

// The extension starts after the last dot, so "x.tar.jpg" keeps "x.tar" as its stem, and a dot at
// the very start opens no extension. "name." has an empty extension, whereas "nodot" has none. A
// path ending in ".." has no file name at all.
TEST(Paths, FileNameExtensionAndStem) {
  struct Case {
    std::string_view path;
    std::optional<std::string_view> name, extension, stem;
  } cases[] = {
      {"/photos/a.jpg", "a.jpg", "jpg", "a"},
      {"x.tar.jpg", "x.tar.jpg", "jpg", "x.tar"},
      {".x.jpg", ".x.jpg", "jpg", ".x"},
      {".jpg", ".jpg", none, ".jpg"},
      {"nodot", "nodot", none, "nodot"},
      {"name.", "name.", "", "name"},
      {"/a/b/", "b", none, "b"},
      {"/a/b/.", "b", none, "b"},
      {"/a/b//./", "b", none, "b"},
      {"a/..", none, none, none},
      {"..", none, none, none},
      {".", none, none, none},
      {"./", none, none, none},
      {"/", none, none, none},
      {"", none, none, none},
      {"/a/caf\xFF.JPG", "caf\xFF.JPG", "JPG", "caf\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path_file_name(c.path), c.name) << c.path;
    EXPECT_EQ(path_extension(c.path), c.extension) << c.path;
    EXPECT_EQ(path_stem(c.path), c.stem) << c.path;
  }
}

TEST(Paths, ParentWalksLexicalAncestors) {
  struct Case {
    std::string_view path;
    std::optional<std::string_view> parent;
  } cases[] = {
      {"/a/b", "/a"},       {"/a/b/", "/a"},   {"/a", "/"},      {"/", none},
      {"", none},           {"a", ""},         {"a/b", "a"},     {"./a", "."},
      {".", ""},            {"a/.", ""},       {"a/./b", "a"},   {"/a/../b", "/a/.."},
      {"//a//b//", "//a"},  {"a/..", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(path_parent(c.path), c.parent) << c.path;

  std::vector<std::string_view> chain;
  // The walk ends because "/" has no parent; a relative path would end at "" instead.
  for (std::optional<std::string_view> p = "/x/y.lrdata/z/"; p; p = path_parent(*p)) chain.push_back(*p);
  EXPECT_EQ(chain, (std::vector<std::string_view>{"/x/y.lrdata/z/", "/x/y.lrdata", "/x", "/"}));

  // Where a file is created: "." stands for a parent that is empty or missing.
  EXPECT_EQ(containing_folder("/a/b.jpg"), "/a");
  EXPECT_EQ(containing_folder("/b.jpg"), "/");
  for (std::string_view bare : {"b.jpg", "", "/"}) EXPECT_EQ(containing_folder(bare), ".") << bare;
}

TEST(Paths, JoinNeverDropsTheBase) {
  EXPECT_EQ(path_join("/a", "b.jpg"), "/a/b.jpg");
  EXPECT_EQ(path_join("/a/", "b.jpg"), "/a/b.jpg");
  EXPECT_EQ(path_join("", "b.jpg"), "b.jpg");
  EXPECT_EQ(path_join("/", "b"), "/b");
  // std::filesystem would answer "/etc/passwd" here.
  EXPECT_EQ(path_join("/restore", "/etc/passwd"), "/restore//etc/passwd");
  EXPECT_TRUE(path_starts_with(path_join("/restore", "/etc/passwd"), "/restore"));
}

// "/a/bc" shares its first characters with "/a/b" but is another folder, so a plain prefix
// comparison would be wrong. A leading "." does count as a component, which keeps "./a" and "a"
// apart.
TEST(Paths, StartsWithAndEqualsCompareWholeComponents) {
  EXPECT_TRUE(path_starts_with("/a/b/c.jpg", "/a/b"));
  EXPECT_TRUE(path_starts_with("/a/b/c.jpg", "/a/b/"));
  EXPECT_TRUE(path_starts_with("/a/b", "/a/b"));
  EXPECT_TRUE(path_starts_with("/a/b", "/"));
  EXPECT_TRUE(path_starts_with("/a/./b//c", "/a/b"));
  EXPECT_FALSE(path_starts_with("/a/bc/d.jpg", "/a/b"));
  EXPECT_FALSE(path_starts_with("/a", "/a/b"));
  EXPECT_FALSE(path_starts_with("a/b", "/a"));
  EXPECT_FALSE(path_starts_with("/a/../b", "/b"));
  EXPECT_TRUE(path_equals("/a//b/", "/a/./b"));
  EXPECT_FALSE(path_equals("/a/b", "a/b"));
  EXPECT_FALSE(path_equals("./a", "a"));
}

TEST(CanonicalPath, ResolvesLinksAndFailsWithOsText) {
  testing::TempDir dir;
  dir.write("real/x.jpg", "x");
  ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
  const auto real = canonical_path(dir / "real/x.jpg");
  ASSERT_TRUE(real) << real.error();
  const auto via_link = canonical_path(dir / "link/../link/./x.jpg");
  ASSERT_TRUE(via_link) << via_link.error();
  // Comparing two resolved paths keeps the test valid even if the temporary folder is itself
  // reached through a link.
  EXPECT_EQ(*via_link, *real);

  const auto missing = canonical_path(dir / "nothing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  // The length of 6 keeps the NUL and the x; a C function would see just "/tmp" and resolve that.
  const auto nul = canonical_path(std::string("/tmp\0x", 6));
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error(), "file name contained an unexpected NUL byte");
}

}  // namespace
}  // namespace vallix
