/*
 * Checks how a project file named on the command line is recognised, remembered at startup and
 * handed over once. The first test covers the name alone; the others run app_setup on real files
 * and then ask through take_pending_project, which answers with the path or null.
 */
#include "project/pending_project.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using testing::TempDir;
using testing::TestApp;

// Trailing slashes and "/." are ignored before the last name is taken, but ".." is a name without
// an extension. A single leading dot starts a hidden name and no extension, so ".vallix" fails
// while "..vallix" passes.
TEST(ProjectExtension, IsTheLastNamesOwnExtensionInAnyCase) {
  struct {
    const char* path;
    bool project;
  } cases[] = {
      {"a.vallix", true},      {"A.VaLLiX", true},      {"/home/u/b.vallix", true}, {"dir/c.VALLIX/", true},
      {"c.vallix/.", true},    {".vallix", false},      {"a.vallix.bak", false},    {"a.vallixx", false},
      {"avallix", false},      {"a.vallix/..", false},  {"/", false},               {"", false},
      {"..vallix", true},      {"a.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(has_project_extension(c.path), c.project) << c.path;
}

TEST(AppSetup, RemembersTheFirstExistingProjectFileOnce) {
  TempDir dir;
  const std::string plain = dir.write("a.vallix", "x");
  const std::string upper = dir.write("A.VALLIX", "x");
  const std::string other = dir.write("a.txt", "x");
  // A directory with the right extension must be passed over, as must a link whose target is gone.
  // A link to a real file counts and is reported by its own path, not its target's.
  mkdir((dir / "p.vallix").c_str(), 0755);
  const std::string link = dir / "link.vallix";
  symlink(plain.c_str(), link.c_str());
  const std::string dangling = dir / "dangling.vallix";
  symlink((dir / "gone").c_str(), dangling.c_str());
  const std::string hidden = dir.write(".vallix", "x");
  const std::string longer = dir.write("a.vallixx", "x");

  struct {
    std::vector<std::string> args;
    std::optional<std::string> pending;
  } cases[] = {
      {{"vallix"}, std::nullopt},
      {{"vallix", other, plain}, plain},
      {{"vallix", dir / "missing.vallix", upper}, upper},
      {{"vallix", dir / "p.vallix"}, std::nullopt},
      {{"vallix", link, plain}, link},
      {{"vallix", dangling}, std::nullopt},
      {{"vallix", hidden, longer}, std::nullopt},
      {{plain}, std::nullopt},  // the program's own name is never taken
  };
  for (const auto& c : cases) {
    TestApp t;
    app_setup(t.app, c.args);
    EXPECT_EQ(t.call("take_pending_project").json, c.pending ? "\"" + *c.pending + "\"" : "null")
        << ::testing::PrintToString(c.args);
    // The first call empties the slot, so a second one finds nothing.
    EXPECT_EQ(t.call("take_pending_project").json, "null");
  }
}

TEST(AppSetup, ARelativePathStaysAsGiven) {
  TempDir dir;
  dir.write("rel.vallix", "x");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  TestApp t;
  app_setup(t.app, {"vallix", "rel.vallix"});
  // The file has to be found while the temporary folder is current. The working directory belongs
  // to the whole process, so it is put back before the answer is checked.
  EXPECT_EQ(chdir(cwd), 0);
  EXPECT_EQ(t.call("take_pending_project").json, "\"rel.vallix\"");
}

}  // namespace
}  // namespace vallix
