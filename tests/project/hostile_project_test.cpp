// Project files made by a hostile writer: refused with clear texts, and no
// file is ever written outside the restore folder and the previews folder,
// through a link, or over a file that is already there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "analysis/file_digest.h"
#include "core/json/json_value.h"
#include "project/project_test_util.h"
#include "support/env_override.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace vallix {
namespace {

namespace fs = std::filesystem;
using testing::error_json;
using testing::TempDir;
using testing::TestApp;

// Every path under `root` with its type, link target or content digest.
std::map<std::string, std::string> listing(const std::string& root, const std::vector<std::string>& except = {}) {
  std::map<std::string, std::string> out;
  // The iterator does not descend into linked folders by default, so a link is listed as a link
  // and its target's contents are not repeated.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string();
    bool skipped = false;
    // Exceptions match as plain text prefixes, so one path covers a folder and all below it, but
    // also a sibling whose name starts the same way. Excepted folders are still walked, just not
    // recorded.
    for (const std::string& e : except) skipped |= path.rfind(e, 0) == 0;
    if (skipped) continue;
    // Links must be tested first, because is_directory follows them and would report a linked
    // folder as a plain one.
    if (it->is_symlink())
      out[path] = "link " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      out[path] = "dir";
    else
      out[path] = *file_sha256(path);
  }
  return out;
}

// Gives each test an application of its own, with the data, cache and home folders inside one
// temporary folder. The tests build manifests by hand, pack them without the usual checks, import
// them, and compare listings of the tree from before and after.
class HostileProject : public ::testing::Test {
 protected:
  // The body runs after all members are initialised, so it can use restore although that is
  // declared near the end.
  HostileProject() : env("XDG_DATA_HOME", dir / "data") {
    env.set("XDG_CACHE_HOME", dir / "cache").set("HOME", dir / "home");
    dir.write("outside/secret.txt", "do not touch");
    fs::create_directories(restore);
  }

  // The size of 4 fits the four-byte blobs used by the tests, and original is an index into the
  // blob list.
  container::Entry entry(const std::string& path, std::optional<uint32_t> original) {
    container::Entry e;
    e.path = path;
    e.size = 4;
    e.original = original;
    return e;
  }
  // The root is an absolute path, which the import accepts; tests that need a bad root replace it
  // afterwards.
  container::Manifest manifest(std::vector<container::Entry> entries) {
    container::Manifest m;
    m.name = "hostile";
    m.roots = {dir / "home/Pictures"};
    m.entries = std::move(entries);
    return m;
  }
  // Each call writes in.vallix again, so listings taken before it have to except that path.
  Reply import(const std::string& bytes) {
    const std::string path = dir.write("in.vallix", bytes);
    return t.call("import_project", R"({"path":")" + path + R"(","restoreRoot":")" + restore + "\"}");
  }

  // The order of these members matters: env needs the folder's path, and t is created once the
  // data folder is set.
  TempDir dir;
  testing::EnvOverride env;
  TestApp t;
  const std::string restore = dir / "restore";
  const std::string previews = dir / "cache/com.vallix.app/previews";
};

// Each case must fail with its exact text and leave the tree as it was.
TEST_F(HostileProject, RefusedFilesWriteNothing) {
  const uint32_t originals = 4;
  container::Manifest traversal = manifest({entry("../escape.jpg", 0)});
  container::Manifest relative_root = manifest({entry("a.jpg", 0)});
  relative_root.roots = {"Pictures"};
  container::Manifest nul_root = manifest({entry("a.jpg", 0)});
  // The explicit length of 5 keeps the NUL and what follows; without it the string would end after
  // /a.
  nul_root.roots = {std::string("/a\0/b", 5)};
  // Both entries name blob 0, and a blob may belong to one entry only.
  container::Manifest shared_blob = manifest({entry("a.jpg", 0), entry("b.jpg", 0)});
  // A valid, empty manifest in packed form, so that the two blob length cases get past the
  // manifest and fail at the length that follows it.
  const std::string stored = [] {
    std::string encoded;
    container::encode_manifest(container::Manifest{}, encoded);
    return container::deflate_raw(encoded);
  }();
  const std::string bomb = test::zero_bomb(513);
  // The two lengths fail in different ways: 2^63 can be added to the offset but lies far beyond
  // the end of the data, while 2^64-1 makes the addition itself wrap around.
  const struct {
    const char* name;
    std::string file;
    std::string error;
  } cases[] = {
      {"path traversal", test::unchecked_project(traversal, {"data"}, originals),
       "the project names a file path that is not safe to use"},
      {"relative root", test::unchecked_project(relative_root, {"data"}, originals),
       "the project data could not be read"},
      {"NUL in a root", test::unchecked_project(nul_root, {"data"}, originals), "the project data could not be read"},
      {"one blob claimed twice", test::unchecked_project(shared_blob, {"data"}, originals),
       "the project data could not be read"},
      {"huge declared blob",
       test::file_around(test::le64(stored.size()) + stored + test::le64(uint64_t{1} << 63) + "x", stored.size(), 1),
       "the project data is malformed: a declared length runs past the end"},
      {"blob length 2^64-1",
       test::file_around(test::le64(stored.size()) + stored + test::le64(UINT64_MAX) + "x", stored.size(), 1),
       "the project data is malformed: offset overflows"},
      {"deflate bomb", test::file_around(test::le64(bomb.size()) + bomb, bomb.size(), 0),
       "the project data could not be read"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.write("in.vallix", c.file);
    // Taken after in.vallix is written, so the file is part of both listings.
    const auto before = listing(dir.path(), {dir / "cache"});
    // The restore folder named here does not exist yet, so the listing would also show if a
    // refused import had created it.
    EXPECT_EQ(t.call("import_project", R"({"path":")" + path + R"(","restoreRoot":")" + restore + "/new\"}").json,
              error_json(c.error))
        << c.name;
    // The application's own previews folder may appear (made on demand);
    // it stays empty.
    EXPECT_EQ(listing(dir.path(), {dir / "cache"}), before) << c.name;
    if (fs::exists(previews)) {
      EXPECT_TRUE(fs::is_empty(previews)) << c.name;
    }
  }
}

// Puts an obstacle in the way of several entries and checks where each blob ends up, that nothing
// outside the restore folder changes, and that the reply counts it all correctly.
TEST_F(HostileProject, RestoreStaysInsideItsFolderAndOverwritesNothing) {
  fs::create_symlink(dir / "outside", restore + "/linkdir");
  fs::create_symlink(dir / "outside/secret.txt", restore + "/leaf.jpg");
  // Four bytes, like the blob meant for this path, so the size alone cannot tell the two files
  // apart.
  dir.write("restore/taken.jpg", "mine");
  const container::Manifest m = manifest({
      entry("linkdir/a.jpg", 0),                 // a folder link inside the restore folder
      entry("leaf.jpg", 1),                      // a file link at the target
      entry("taken.jpg", 2),                     // another file at the target
      entry(".hidden/h.jpg", 3),                 // hidden component
      entry("script.sh", 4),                     // not a photo
      entry("dup.jpg", 5),                       // the same path twice, different bytes
      entry("dup.jpg", 6), entry("dup.jpg", 7),  // ... and once more with the first one's bytes
  });
  // The position matches the index in the entries above. Blobs 5 and 7 hold the same bytes, which
  // the last dup case needs.
  const std::vector<std::string> blobs = {"AAAA", "BBBB", "CCCC", "DDDD", "EEEE", "FFFF", "GGGG", "FFFF"};
  const auto outside_before = listing(dir.path(), {restore, dir / "cache", dir / "in.vallix"});
  const Reply reply = import(test::unchecked_project(m, blobs, 4));
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_EQ(listing(dir.path(), {restore, dir / "cache", dir / "in.vallix"}), outside_before);
  EXPECT_EQ(testing::read_file(dir / "outside/secret.txt"), "do not touch");
  EXPECT_EQ(testing::read_file(restore + "/taken.jpg"), "mine");
  // A name that is taken, by a link or a file, is left alone and the photo gets a numbered name
  // beside it.
  EXPECT_EQ(testing::read_file(restore + "/leaf 2.jpg"), "BBBB");
  EXPECT_EQ(testing::read_file(restore + "/taken 2.jpg"), "CCCC");
  EXPECT_EQ(testing::read_file(restore + "/dup.jpg"), "FFFF");
  EXPECT_EQ(testing::read_file(restore + "/dup 2.jpg"), "GGGG");
  EXPECT_FALSE(fs::exists(restore + "/.hidden"));
  EXPECT_FALSE(fs::exists(restore + "/script.sh"));
  // linkdir/a.jpg, .hidden/h.jpg and script.sh found no file; the last dup
  // found its bytes already in place.
  EXPECT_EQ(reply.json, R"({"name":"hostile","photos":8,"resolved":5,"relocated":0,"missing":3,"restored":4,)"
                        R"("kept_existing":1,"encrypted":false})");
  // No staging folder is left behind.
  for (const auto& e : fs::directory_iterator(restore))
    EXPECT_EQ(e.path().filename().string().find(".vallix-import"), std::string::npos);
  auto state = t.app.scan_state.lock();
  // The last entry points to the first dup.jpg, whose bytes are its own, and not to dup 2.jpg.
  EXPECT_EQ(state->records[7].photo.path, restore + "/dup.jpg");
  EXPECT_TRUE(state->records[0].photo.missing);
}

// Covers a failure that comes late, when a photo and a thumbnail may already have been written to
// temporary places.
TEST_F(HostileProject, ADamagedBodyRemovesWhatWasStaged) {
  container::Manifest m = manifest({entry("a.jpg", 0)});
  m.entries[0].thumbnail = 1;
  // The original is 3 MiB and the flags are 6, since the file carries a thumbnail as well as an
  // original.
  std::string file = test::unchecked_project(m, {std::string(3 << 20, 'a'), "thumb"}, 6);
  file[file.size() - 2] ^= 1;  // the digest fails only at the end of the body
  // The restore folder is not excepted here, so staged files left in it would show up.
  const auto before = listing(dir.path(), {dir / "cache", dir / "in.vallix"});
  EXPECT_EQ(import(file).json, error_json("the file is damaged and cannot be trusted"));
  EXPECT_EQ(listing(dir.path(), {dir / "cache", dir / "in.vallix"}), before);
  // is_empty throws if the folder does not exist, so this also shows that the import got as far as
  // creating it.
  EXPECT_TRUE(fs::is_empty(previews));
}

}  // namespace
}  // namespace vallix
