// Export on one machine, import on another: two temporary homes, each mode,
// sealed and unsealed, through the commands as the page calls them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "analysis/file_digest.h"
#include "core/json/json_value.h"
#include "grouping/group_photos.h"
#include "project/folder_slug.h"
#include "project/project_test_util.h"
#include "support/env_override.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace vallix {
namespace {

namespace fs = std::filesystem;
using testing::EnvOverride;
using testing::TempDir;
using testing::TestApp;

// One machine: a home with its own data and cache folders.
struct Home {
  // HOME is set while the members are initialised, the two XDG folders in the body. The tests
  // build a Home before their TestApp, so the application starts with these folders in place.
  explicit Home(const std::string& root) : root(root), env("HOME", root) {
    env.set("XDG_DATA_HOME", root + "/data").set("XDG_CACHE_HOME", root + "/cache");
  }
  std::string root;
  EnvOverride env;
};

// A failed reply is recorded with its text and does not end the test; text that does not parse
// yields an empty value.
JsonValue json_of(const Reply& reply) {
  EXPECT_TRUE(reply.ok) << reply.json;
  auto value = JsonValue::parse(reply.json);
  EXPECT_TRUE(value) << reply.json;
  return value ? *value : JsonValue();
}

// A missing key gives 0 but also records a failure, so a check that expects 0 cannot pass by
// accident.
uint64_t member(const JsonValue& v, const char* key) {
  const JsonValue* m = v.find(key);
  EXPECT_NE(m, nullptr) << key;
  return m ? m->as_u64() : 0;
}

// The photos of the exporting machine: p1 and its exact copy p2, p3 in a
// subfolder and p4, each with a thumbnail file.
struct Collection {
  // Writes real files, because the digests are computed from disk and the import later compares
  // file contents.
  explicit Collection(const TempDir& dir) {
    pictures = dir / "a/Pictures";
    // Only p1 and p2 are alike. The other phash pairs differ in many bits: p1 and p3 in 21, p1 and
    // p4 in 23, p3 and p4 in 24, all above the 10 that groups_of passes.
    const struct {
      const char* relative;
      std::string content;
      uint64_t phash;
    } photos[] = {
        {"p1.jpg", std::string(3000, 'x'), 0x1234},
        {"p2.jpg", std::string(3000, 'x'), 0x1234},
        {"sub/p3.jpg", std::string(5000, 'y'), 0xFFFF0000},
        {"p4.jpg", std::string(7000, 'z'), 0xF0F0F0F0F0F0},
    };
    for (const auto& p : photos) {
      Record r;
      r.photo.path = dir.write(std::string("a/Pictures/") + p.relative, p.content);
      r.photo.name = fs::path(p.relative).filename();
      r.photo.size = p.content.size();
      r.photo.width = 640;
      r.photo.height = 480;
      r.photo.taken = 1600000000;
      r.photo.format = "JPG";
      r.photo.blur = 150.5;
      r.photo.measurements.faces = 1;
      r.photo.bad_shot.blur = 0.25f;
      // Each thumbnail holds its photo's relative path, so a mix-up between records shows when the
      // contents are compared. The thumbs folder is flat and uses the name set above, which works
      // because the four file names are distinct.
      r.photo.thumb = dir.write(std::string("a/thumbs/") + r.photo.name, "thumb of " + std::string(p.relative));
      r.photo.preview = r.photo.path;
      // The photo must already be on disk here, since the digest is read from the file.
      r.sha = *file_sha256(r.photo.path);
      r.phash = p.phash;
      records.push_back(r);
    }
  }
  std::string pictures;
  std::vector<Record> records;
};

// The groups as sets of photo names with their kinds, for comparison across
// machines.
std::set<std::pair<std::string, std::set<std::string>>> groups_of(const std::vector<Record>& records) {
  std::set<std::pair<std::string, std::set<std::string>>> out;
  // The loop binds to a member of a temporary, which keeps the whole result alive until the loop
  // ends. Going through a function that returns a reference to it would not extend its life in the
  // same way.
  for (const PhotoGroup& g : group_photos(records, 10, false).groups) {
    std::set<std::string> names;
    // The indices are positions in records; names replace them because paths differ between the
    // two homes.
    for (size_t i : g.indices) names.insert(records[i].photo.name);
    out.emplace(std::string(g.kind), names);
  }
  return out;
}

// mode is sent to the commands as it stands and also becomes part of the test name, so it may hold
// only letters, digits and underscores.
struct RoundTrip {
  const char* mode;
  bool sealed;
};

class ExportImport : public ::testing::TestWithParam<RoundTrip> {};

// Only the exported file, the password and the expected records pass from the first half to the
// second. The first application and its home go out of scope before the second pair is built, so
// nothing can be carried over in memory.
TEST_P(ExportImport, BetweenTwoHomes) {
  const RoundTrip c = GetParam();
  TempDir dir;
  const Collection collection(dir);
  // The fragment starts with a comma, so it can be put before the closing brace of any argument
  // object, or be empty when unsealed.
  const std::string password = c.sealed ? R"(,"password":"s3cret")" : "";
  std::string exported;
  {
    Home a(dir / "a");
    TestApp t;
    {
      // The inner block gives the lock back before the commands run, as they work on the same
      // state.
      auto state = t.app.scan_state.lock();
      state->records = collection.records;
      state->roots = {collection.pictures};
    }
    const JsonValue estimate = json_of(t.call("export_estimate", std::string(R"({"mode":")") + c.mode + "\"}"));
    EXPECT_EQ(member(estimate, "photos"), 4u);
    const JsonValue reply =
        json_of(t.call("export_project", std::string(R"({"dest":")") + dir / "out" + R"(","mode":")" + c.mode +
                                             R"(","threshold":10,"name":"Trip 2024")" + password + "}"));
    exported = reply.find("path")->as_string();
    // The destination was given without an extension, and the reply names the file really written.
    EXPECT_EQ(exported, dir / "out.vallix");
    EXPECT_EQ(member(reply, "photos"), 4u);
    EXPECT_EQ(member(reply, "bytes"), fs::file_size(exported));
    EXPECT_EQ(reply.find("encrypted")->as_bool(), c.sealed);
    // No password is passed even for a sealed file: whether it is encrypted and whether it holds
    // originals can be told without one.
    const JsonValue peek = json_of(t.call("peek_project", R"({"path":")" + exported + "\"}"));
    EXPECT_EQ(peek.find("encrypted")->as_bool(), c.sealed);
    EXPECT_EQ(peek.find("has_originals")->as_bool(), std::string(c.mode) == "originals");
  }

  Home b(dir / "b");
  const bool originals = std::string(c.mode) == "originals";
  // On the other machine p1 lies where it lay, p3 was moved, p2 (a copy of
  // p1) and p4 are gone: p2 is found again by its digest, p4 is missing.
  const std::string search = dir / "b/Photos";
  // In originals mode nothing is placed in the second home, so the photos can only come from the
  // project file.
  if (!originals) {
    dir.write("b/Photos/p1.jpg", std::string(3000, 'x'));
    dir.write("b/Photos/moved/p3.jpg", std::string(5000, 'y'));
  }
  TestApp t;
  {
    auto state = t.app.scan_state.lock();
    // A leftover entry in the trash list, which the import has to clear; the check for an empty
    // list below relies on it.
    state->trashed["1"] = {};
  }
  // With originals no searchRoot is given and the files go to the default folder under the data
  // folder.
  const std::string args = R"({"path":")" + exported + "\"" + password +
                           (originals ? std::string() : R"(,"searchRoot":")" + search + "\"") + "}";
  const JsonValue reply = json_of(t.call("import_project", args));
  EXPECT_EQ(reply.find("name")->as_string(), "Trip 2024");
  EXPECT_EQ(member(reply, "photos"), 4u);
  EXPECT_EQ(member(reply, "photos"), member(reply, "resolved") + member(reply, "missing"));
  EXPECT_EQ(reply.find("encrypted")->as_bool(), c.sealed);
  if (originals) {
    EXPECT_EQ(member(reply, "restored"), 4u);
    EXPECT_EQ(member(reply, "missing"), 0u);
    // The slug of "Trip 2024" is trip-2024, the folder that the check of the roots at the end
    // spells out.
    const std::string restore = dir / ("b/data/com.vallix.app/imported/" + portable::folder_slug("Trip 2024"));
    EXPECT_EQ(testing::read_file(restore + "/sub/p3.jpg"), std::string(5000, 'y'));
    // A second import finds every file in place.
    const JsonValue again = json_of(t.call("import_project", args));
    EXPECT_EQ(member(again, "restored"), 0u);
    EXPECT_EQ(member(again, "kept_existing"), 4u);
  } else {
    // Resolved are p1, p2 and p3, and of these p2 and p3 count as relocated because they were not
    // at their recorded relative path. The first home's files are still on disk, yet p4 is
    // missing: with a searchRoot the recorded folder does not help.
    EXPECT_EQ(member(reply, "resolved"), 3u);
    EXPECT_EQ(member(reply, "relocated"), 2u);
    EXPECT_EQ(member(reply, "missing"), 1u);
    EXPECT_EQ(member(reply, "restored"), 0u);
  }

  auto state = t.app.scan_state.lock();
  EXPECT_TRUE(state->trashed.empty());
  // Stops here on a wrong count, because the loop below indexes four records.
  ASSERT_EQ(state->records.size(), 4u);
  // The import keeps the order of the export, so records are compared by position.
  for (size_t i = 0; i < 4; ++i) {
    const Record& got = state->records[i];
    const Record& want = collection.records[i];
    EXPECT_EQ(got.sha, want.sha);
    EXPECT_EQ(got.phash, want.phash);
    EXPECT_EQ(got.photo.name, want.photo.name);
    EXPECT_EQ(got.photo.size, want.photo.size);
    EXPECT_EQ(got.photo.measurements, want.photo.measurements);
    EXPECT_EQ(got.photo.bad_shot, want.photo.bad_shot);
    EXPECT_EQ(got.photo.blur, want.photo.blur);
    // Project mode carries no thumbnails; the other two modes do.
    EXPECT_EQ(got.photo.thumb.has_value(), std::string(c.mode) != "project");
    if (got.photo.thumb) {
      EXPECT_EQ(testing::read_file(*got.photo.thumb), testing::read_file(*want.photo.thumb));
    }
  }
  EXPECT_EQ(state->records[3].photo.missing, !originals);
  if (!originals) {
    // A missing photo keeps the path it had on the exporting machine.
    EXPECT_EQ(state->records[3].photo.path, collection.records[3].photo.path);
  }
  // Grouping works from the imported records alone, so the missing p4 must not change the result.
  EXPECT_EQ(groups_of(state->records), groups_of(collection.records));
  // The roots become the folder where the photos now are, not the one recorded by the exporting
  // machine.
  EXPECT_EQ(state->roots,
            std::vector<std::string>{originals ? dir / ("b/data/com.vallix.app/imported/trip-2024") : search});
}

// Opened again on the machine that wrote it, without a folder to search: the
// photos are found where the project recorded them, unless the file there is
// not the photo any more.
TEST(ImportOnItsOwnMachine, FindsThePhotosWhereTheyWereRecorded) {
  for (const bool sealed : {false, true}) {
    SCOPED_TRACE(sealed ? "sealed" : "unsealed");
    TempDir dir;
    Collection collection(dir);
    collection.records[1].sha.reset();  // p2: no digest recorded, found by its size
    Home a(dir / "a");
    TestApp t;
    {
      auto state = t.app.scan_state.lock();
      state->records = collection.records;
      state->roots = {collection.pictures};
    }
    const std::string password = sealed ? R"(,"password":"pw")" : "";
    const JsonValue exported =
        json_of(t.call("export_project", R"({"dest":")" + dir / "out" +
                                             R"(","mode":"thumbnails","threshold":10,"name":"x")" + password + "}"));
    // Without a searchRoot the import has only the recorded places to look in.
    const std::string args = R"({"path":")" + exported.find("path")->as_string() + "\"" + password + "}";

    const JsonValue present = json_of(t.call("import_project", args));
    EXPECT_EQ(member(present, "resolved"), 4u);
    EXPECT_EQ(member(present, "relocated"), 0u);
    EXPECT_EQ(member(present, "missing"), 0u);
    {
      auto state = t.app.scan_state.lock();
      ASSERT_EQ(state->records.size(), 4u);
      for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(state->records[i].photo.path, collection.records[i].photo.path);
        EXPECT_FALSE(state->records[i].photo.missing);
      }
      EXPECT_EQ(state->roots, std::vector<std::string>{collection.pictures});
    }

    // p1 now holds another picture of the same size, and p3 is gone.
    dir.write("a/Pictures/p1.jpg", std::string(3000, 'w'));
    fs::remove(collection.records[2].photo.path);
    // p1 has a recorded digest, so the same size of 3000 bytes is not enough and it counts as
    // missing. Its old bytes still lie in p2.jpg, but without a search folder no other file is
    // taken for it. p2 has no digest and is accepted by size, which leaves p2 and p4 resolved.
    const JsonValue changed = json_of(t.call("import_project", args));
    EXPECT_EQ(member(changed, "resolved"), 2u);
    EXPECT_EQ(member(changed, "missing"), 2u);
    auto state = t.app.scan_state.lock();
    const bool missing[] = {true, false, true, false};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(state->records[i].photo.missing, missing[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ExportImport,
                         ::testing::Values(RoundTrip{"project", false}, RoundTrip{"project", true},
                                           RoundTrip{"thumbnails", false}, RoundTrip{"thumbnails", true},
                                           RoundTrip{"originals", false}, RoundTrip{"originals", true}),
                         [](const auto& info) {
                           // Gives names such as projectSealed. They must be unique and free of
                           // punctuation, or the test framework rejects them.
                           return std::string(info.param.mode) + (info.param.sealed ? "Sealed" : "Unsealed");
                         });

}  // namespace
}  // namespace vallix
