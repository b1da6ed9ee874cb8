// reveal_file and share_to_app as the page calls them, with recording fakes
// of the desktop (the real services are tested in tests/platform).
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/os_error.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using testing::error_json;
using testing::TempDir;
using testing::TestApp;

// The command must resolve both the ".." and the link before it asks the opener, which then gets
// the real file's path.
TEST(RevealFile, ShowsTheFileALinkPointsTo) {
  TempDir dir;
  const std::string photo = dir.write("real/a.jpg", "x");
  ASSERT_EQ(symlink(photo.c_str(), (dir / "link.jpg").c_str()), 0);
  TestApp t;
  // The slash binds tighter than the plus, so the folder is joined first and the closing quote and
  // brace travel as part of the relative text.
  EXPECT_EQ(t.call("reveal_file", "{\"path\":\"" + dir / "real/../link.jpg\"}").json, "null");
  ASSERT_EQ(t.opener.shown.size(), 1u);
  // The temporary folder may itself lie behind a link, so the expected path is resolved as well.
  char resolved[4096];
  ASSERT_NE(realpath(photo.c_str(), resolved), nullptr);
  EXPECT_EQ(t.opener.shown[0], resolved);
}

TEST(RevealFile, AMissingPathAsksNoService) {
  TempDir dir;
  TestApp t;
  EXPECT_EQ(t.call("reveal_file", "{\"path\":\"" + dir / "gone.jpg\"}").json, error_json(os_error_text(ENOENT)));
  EXPECT_TRUE(t.opener.shown.empty());
  // The photo written next does exist, so the call gets as far as the opener, and the opener's own
  // text must reach the page unchanged.
  t.opener.failure = "The name is not activatable";
  const std::string photo = dir.write("a.jpg", "x");
  EXPECT_EQ(t.call("reveal_file", "{\"path\":\"" + photo + "\"}").json, error_json("The name is not activatable"));
}

TEST(ShareToAppCommand, StartsNothingForNoPaths) {
  TempDir dir;
  const std::string photo = dir.write("a b.jpg", "x");
  TestApp t;
  // With an empty list the reply is a plain success, even though the program path is made up.
  EXPECT_EQ(t.call("share_to_app", R"({"appPath":"/not/a/program","paths":[]})").json, "null");
  EXPECT_TRUE(t.processes.started.empty());
  EXPECT_EQ(t.call("share_to_app", "{\"appPath\":\"editor\",\"paths\":[\"" + photo + "\"]}").json, "null");
  ASSERT_EQ(t.processes.started.size(), 1u);
  EXPECT_EQ(t.processes.started[0].first, "editor");
  // The space in "a b.jpg" must not split the path: it arrives as one argument.
  EXPECT_EQ(t.processes.started[0].second, std::vector<std::string>{photo});
}

}  // namespace
}  // namespace vallix
