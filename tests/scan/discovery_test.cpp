// Photo file discovery: the name tests, the walk over a generated tree, and
// whether a single file lies inside the scanned folders.
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "core/canonical_path.h"
#include "scan/inside_roots.h"
#include "scan/library_packages.h"
#include "decoding/photo_extensions.h"
#include "scan/walk_roots.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace vallix {
namespace {

using Paths = std::vector<std::string>;

TEST(PhotoNames, SupportedExtensionsAndCompanions) {
  struct Case {
    std::string path;
    bool supported;
  } cases[] = {
      {"/p/a.jpg", true},       {"/p/a.JPG", true},         {"/p/a.Jpeg", true},      {"/p/a.CR3", true},
      {"/p/a.HEIF", true},      {"/p/a.avif", true},        {"/p/a.rw2", true},       {"/p/a.sr2", true},
      {"x.tar.jpg", true},      {"/p/_a.jpg", true},        {"/p/.x.jpg", true},      {"/p/a.app.jpg", true},
      {"/p/a.jpg/", true},      {"/p/caf\xFF.jpg", true},   {"/p/a.jpe", false},      {"/p/a.jfif", false},
      {"/p/a.mov", false},      {"/p/a.png.bak", false},    {"/p/.jpg", false},       {"/p/nodot", false},
      {"/p/a.", false},         {"/p/._a.jpg", false},      {"/p/._.jpg", false},     {"/p/a.jp\xC3\xA9g", false},
      {"/p/a.JPG\xFF", false},  {"/p/..", false},           {"/", false},             {"", false},
      {"/p/a.jpgs", false},     {"/p/a.jp", false},
      // The companion prefix is only recognised in a name that is valid UTF-8.
      {"/p/._\xFF.jpg", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_supported_photo(c.path), c.supported) << c.path;
}

TEST(PhotoNames, LibraryPackages) {
  struct Case {
    std::string path;
    bool bundle, lies_in;
  } cases[] = {
      {"/p/Photos.photoslibrary", true, true},
      {"/p/X.APP", true, true},
      {"/p/.app", true, true},
      {"/p/cat.lrdata/", true, true},
      {"/p/old.migratedAPLibrary", true, true},
      {"/p/a.photolibrary/.", true, true},
      {"/p/\xFF.aplibrary", true, true},
      {"/p/lrdata", false, false},
      {"/p/a.app.jpg", false, false},
      {"/p/happ", false, false},
      {"/p/Photos.photoslibrary/originals/2020", false, true},
      {"rel/x.app/y", false, true},
      {"/p/a.app/..", false, true},
      {"/", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_library_bundle(c.path), c.bundle) << c.path;
    EXPECT_EQ(lies_in_library_bundle(c.path), c.lies_in) << c.path;
  }
}

// The tree every walk test starts from; `dir` is canonical so that expected
// paths can be spelled from it.
class DiscoveryTree : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = canonical_path(tmp_.path()).value();
    root_ = base_ + "/root";
    for (const char* name : {"a.jpg", "B.JPG", "c.Jpeg", "d.CR3", "e.HEIF", "_u.jpg", ".x.jpg", "n.app.jpg",
                             "inv\xFF\xFE.jpg", "f.jpe", "g.jfif", "h.mov", "i.png.bak", ".jpg", "nodot",
                             "trailing.", "._x.jpg", "sub/s1.png", "sub/deep/s2.tiff", "sub/deep/._s3.jpg",
                             "X.APP/inner.jpg", "Photos.photoslibrary/Masters/inner.jpg", "cat.lrdata/inner.jpg",
                             "lrdata/l.webp", "z/zz.gif"})
      tmp_.write(std::string("root/") + name, "x");
    tmp_.write("outside/o.jpg", "x");
    ASSERT_EQ(mkfifo((root_ + "/fifo.jpg").c_str(), 0644), 0);
    ASSERT_EQ(symlink("a.jpg", (root_ + "/link.jpg").c_str()), 0);
    ASSERT_EQ(symlink((base_ + "/outside/o.jpg").c_str(), (root_ + "/outlink.jpg").c_str()), 0);
    ASSERT_EQ(symlink((base_ + "/outside").c_str(), (root_ + "/linkdir").c_str()), 0);
    ASSERT_EQ(symlink(root_.c_str(), (base_ + "/rootlink").c_str()), 0);
  }

  // The files walk_filter must find below `prefix`, which names the root.
  Paths expected_files(const std::string& prefix) const {
    Paths out;
    for (const char* name : {"a.jpg", "B.JPG", "c.Jpeg", "d.CR3", "e.HEIF", "_u.jpg", ".x.jpg", "n.app.jpg",
                             "inv\xFF\xFE.jpg", "sub/s1.png", "sub/deep/s2.tiff", "lrdata/l.webp", "z/zz.gif"})
      out.push_back(prefix + "/" + name);
    std::sort(out.begin(), out.end());
    return out;
  }

  static Paths sorted(Paths p) {
    std::sort(p.begin(), p.end());
    return p;
  }

  static Paths with_prefix(const Paths& paths, const std::string& prefix) {
    Paths out;
    for (const auto& p : paths)
      if (p.starts_with(prefix)) out.push_back(p);
    return out;
  }

  // Depth first: the files below one folder form one unbroken run of the list.
  static void expect_contiguous(const Paths& walked, const std::string& folder) {
    std::vector<size_t> at;
    for (size_t i = 0; i < walked.size(); ++i)
      if (walked[i].starts_with(folder + "/")) at.push_back(i);
    ASSERT_FALSE(at.empty()) << folder;
    EXPECT_EQ(at.back() - at.front() + 1, at.size()) << folder << " is interleaved with its siblings";
  }

  testing::TempDir tmp_;
  std::string base_, root_;
};

TEST_F(DiscoveryTree, WalkFilterListsSupportedRegularFilesDepthFirst) {
  const Paths walked = walk_filter(root_);
  EXPECT_EQ(sorted(walked), expected_files(root_));
  expect_contiguous(walked, root_ + "/sub");
  expect_contiguous(walked, root_ + "/sub/deep");

  // The root is followed when it is a link; paths keep the link's spelling.
  EXPECT_EQ(sorted(walk_filter(base_ + "/rootlink")), expected_files(base_ + "/rootlink"));
  // A trailing separator on the root does not double up in the paths.
  EXPECT_EQ(sorted(walk_filter(root_ + "/")), expected_files(root_));
  // Roots that are not folders give nothing.
  EXPECT_TRUE(walk_filter(root_ + "/a.jpg").empty());
  EXPECT_TRUE(walk_filter(base_ + "/missing").empty());
  EXPECT_TRUE(walk_filter("").empty());
  EXPECT_TRUE(walk_filter(root_ + std::string("\0", 1)).empty());
  // A library package given as the root itself is not entered.
  EXPECT_TRUE(walk_filter(root_ + "/X.APP").empty());
}

TEST_F(DiscoveryTree, WalkRootsListsEachFileOnceUnderItsFirstPath) {
  const std::string sub = root_ + "/sub";
  const std::string link = base_ + "/rootlink";
  const Paths whole = walk_filter(root_);
  const Paths sub_files = walk_filter(sub);
  ASSERT_EQ(sub_files.size(), 2u);

  // A sub-folder given first keeps its files at its place, under its texts.
  Paths sub_then_root = sub_files;
  for (const auto& p : whole)
    if (!p.starts_with(sub + "/")) sub_then_root.push_back(p);

  struct Case {
    const char* what;
    Paths roots, expected;
  } cases[] = {
      {"root twice", {root_, root_}, whole},
      {"root then its sub-folder", {root_, sub}, whole},
      {"sub-folder then root", {sub, root_}, sub_then_root},
      {"link to root then root", {link, root_}, walk_filter(link)},
      {"root then link to root", {root_, link}, whole},
      {"root then an outside folder", {root_, base_ + "/outside"},
       [&] {
         Paths p = whole;
         p.push_back(base_ + "/outside/o.jpg");
         return p;
       }()},
      {"missing root and file root", {base_ + "/missing", root_ + "/a.jpg"}, {}},
      {"no roots", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(walk_roots(c.roots), c.expected) << c.what;
}

TEST_F(DiscoveryTree, DedupeKeepsUncanonicalisablePathsAsThemselves) {
  const Paths in = {root_ + "/gone.jpg", root_ + "/gone.jpg", root_ + "/./gone.jpg", root_ + "/a.jpg",
                    base_ + "/rootlink/a.jpg"};
  EXPECT_EQ(dedupe_paths(in), (Paths{root_ + "/gone.jpg", root_ + "/./gone.jpg", root_ + "/a.jpg"}));
}

TEST_F(DiscoveryTree, IsInsideRoots) {
  tmp_.write("root/sub.aplibrary/x.jpg", "x");
  tmp_.write("b/x.jpg", "x");
  tmp_.write("bc/x.jpg", "x");
  tmp_.write("Lib.photoslibrary/r/x.jpg", "x");
  const std::string outside = base_ + "/outside/o.jpg";
  struct Case {
    std::string path;
    Paths roots;
    bool inside;
  } cases[] = {
      {root_ + "/a.jpg", {root_}, true},
      {root_ + "/a.jpg", {root_ + "/"}, true},
      {root_ + "/sub/deep/s2.tiff", {base_ + "/outside", root_}, true},
      {root_ + "/sub.aplibrary/x.jpg", {root_}, false},
      {root_ + "/Photos.photoslibrary/Masters/inner.jpg", {root_}, false},
      {outside, {root_}, false},
      {outside, {}, false},
      {base_ + "/bc/x.jpg", {base_ + "/b"}, false},
      {base_ + "/b/x.jpg", {base_ + "/b"}, true},
      // A root is not a proper ancestor of itself, but a package above it counts.
      {base_ + "/Lib.photoslibrary/r/x.jpg", {base_ + "/Lib.photoslibrary/r"}, false},
      // Links are judged by their targets, in both the file and the roots.
      {root_ + "/link.jpg", {root_}, true},
      {root_ + "/outlink.jpg", {root_}, false},
      {root_ + "/a.jpg", {base_ + "/rootlink"}, true},
      {base_ + "/rootlink/a.jpg", {root_}, true},
      // A missing file and a missing root are compared as given.
      {root_ + "/missing.jpg", {root_}, true},
      {base_ + "/gone/x.jpg", {base_ + "/gone/"}, true},
      {base_ + "/gone/x.jpg", {base_ + "/gon"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_inside_roots(c.path, c.roots), c.inside) << c.path;
}

// Runs walk_roots as an ordinary user (see run_unprivileged), after checking
// that this user can reach the roots but not list the locked folder.
std::optional<Paths> walk_roots_unprivileged(const Paths& roots, const std::string& must_fail, std::string* why) {
  auto walked = testing::run_unprivileged(
      [&] {
        if (access(roots.front().c_str(), R_OK | X_OK) != 0)
          throw std::runtime_error("the unprivileged user cannot reach the test folder");
        if (access(must_fail.c_str(), R_OK) == 0)
          throw std::runtime_error("the unprivileged user can still read the locked folder");
        std::string out;
        for (const auto& p : walk_roots(roots)) out.append(p).push_back('\0');
        return out;
      },
      why);
  if (!walked) return std::nullopt;
  Paths paths;
  for (size_t start = 0; start < walked->size();) {
    const size_t end = walked->find('\0', start);
    paths.push_back(walked->substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

TEST_F(DiscoveryTree, UnreadableFolderIsSkippedAndTheWalkGoesOn) {
  tmp_.write("root/locked/hidden.jpg", "x");
  tmp_.write("root/locked/inner/deeper.jpg", "x");
  const std::string locked = root_ + "/locked";
  // Everyone may pass through the test folder; nobody may list "locked".
  ASSERT_EQ(chmod(tmp_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);

  std::string why;
  const auto walked = walk_roots_unprivileged({root_, base_ + "/outside"}, locked, &why);
  if (!walked) GTEST_SKIP() << "cannot walk as an unprivileged user: " << why;
  Paths expected = expected_files(root_);
  expected.push_back(base_ + "/outside/o.jpg");
  EXPECT_EQ(sorted(*walked), sorted(expected));
  EXPECT_EQ(walked->back(), base_ + "/outside/o.jpg");
}

}  // namespace
}  // namespace vallix
