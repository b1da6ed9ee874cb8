// Project files written by an independent Python implementation
// (project_file.py: cbor2, PyNaCl, argon2-cffi, zlib) open here, and files
// written here open there with the same manifest.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/json/json_value.h"
#include "core/json/json_writer.h"
#include "project/container_open.h"
#include "project/container_write.h"
#include "project/manifest_entry.h"
#include "project/project_test_util.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

using container::Manifest;

// Checks two implementations of one container format against each other, with the same sample
// manifest and blobs in both directions. JSON is the common language: describe renders manifest,
// blobs and header flags, and that text is the script's input in one test and the expected answer
// to its output in the other. run starts the script through the shell and returns what it prints.
// Both tests run without and with a password. The path is joined from adjacent string literals, so
// VALLIX_SOURCE_DIR must itself be a string literal.
const char* kScript = VALLIX_SOURCE_DIR "/tests/project/project_file.py";

// The three entries differ so that optional members occur both set and absent: entry 0 has a phash
// and both blob indices, entry 1 has no blur, entry 2 has no sha and lies under the second root.
// The taken times are -1, 999 and 1999, so a negative time is covered too.
container::Manifest sample_manifest() {
  Manifest m;
  m.name = "Été à Paris";
  m.created = 1700000000;
  m.settings.similarity_threshold = 12;
  m.roots = {"/home/u/Pictures", "/mnt/card"};
  for (int i = 0; i < 3; ++i) {
    Record r;
    r.photo.name = "IMG_" + std::to_string(i) + ".JPG";
    r.photo.size = 1234567 + i;
    r.photo.width = 4000;
    r.photo.height = 3000;
    r.photo.format = "JPG";
    r.photo.taken = -1 + i * 1000;
    if (i != 1) r.photo.blur = 123.456 + i;
    r.photo.lat = 48.8566;
    r.photo.measurements.soft_share = 0.1f;
    r.photo.measurements.faces = 2;
    r.photo.measurements.graphic = i == 2;
    r.photo.colour = Colour{30.0f, 0.5f};
    r.photo.bad_shot.blur = 0.75f;
    // Only 'a' and 'b' are used, which keeps the 64 characters valid hex digits of a SHA-256.
    if (i != 2) r.sha = std::string(64, static_cast<char>('a' + i));
    if (i == 0) r.phash = 42;
    m.entries.push_back(portable::manifest_entry(r, i == 2 ? 1 : 0, "2024/IMG_" + std::to_string(i) + ".JPG",
                                                 i == 0 ? std::optional<uint32_t>(0) : std::nullopt,
                                                 i == 0 ? std::optional<uint32_t>(1) : std::nullopt));
  }
  m.entries[1].kept = false;
  m.groups.push_back({{0, 1}, 0, "exact"});
  return m;
}

// Entry 0 refers to these by position, so their order matters. The second is 1572864 bytes, one
// and a half MiB, and takes twice as many characters as hex in the JSON.
const std::vector<std::string> kBlobs = {"thumbnail bytes", std::string(3 * 1048576 / 2, 'o')};

// An absent value is written as null instead of being left out, so entries have the same keys
// whatever they hold.
template <class T>
void optional_member(JsonWriter& w, const char* key, const std::optional<T>& v, auto write) {
  w.key(key);
  if (v)
    write(*v);
  else
    w.null();
}

std::string describe(const Manifest& m, const std::vector<std::string>& blobs, uint32_t flags) {
  std::string out;
  JsonWriter w(out);
  w.begin_object().key("name").string(m.name).key("created").i64(m.created);
  w.key("settings").begin_object().key("similarity_threshold").u64(m.settings.similarity_threshold);
  w.key("blur_threshold").f64(m.settings.blur_threshold).key("face_threshold").f64(m.settings.face_threshold);
  w.end_object().key("roots").begin_array();
  for (const auto& root : m.roots) w.string(root);
  w.end_array().key("entries").begin_array();
  for (const auto& e : m.entries) {
    w.begin_object().key("root").u64(e.root).key("path").string(e.path).key("size").u64(e.size);
    optional_member(w, "sha", e.sha, [&](const std::string& v) { w.string(v); });
    optional_member(w, "phash", e.phash, [&](const std::string& v) { w.string(v); });
    w.key("taken").i64(e.taken);
    optional_member(w, "blur", e.blur, [&](double v) { w.f64(v); });
    // CBOR values go out as the hex of their encoding, so a different encoding of an equal value
    // still counts as a difference.
    optional_member(w, "bad_shot", e.bad_shot, [&](const container::CborValue& v) { w.string(test::hex(v.encoded)); });
    optional_member(w, "extra", e.extra, [&](const container::CborValue& v) { w.string(test::hex(v.encoded)); });
    w.key("kept").boolean(e.kept);
    optional_member(w, "thumbnail", e.thumbnail, [&](uint32_t v) { w.u64(v); });
    optional_member(w, "original", e.original, [&](uint32_t v) { w.u64(v); });
    w.end_object();
  }
  w.end_array().key("groups").begin_array();
  for (const auto& g : m.groups) {
    w.begin_object().key("members").begin_array();
    for (uint32_t member : g.members) w.u64(member);
    w.end_array().key("suggested").u64(g.suggested).key("kind").string(g.kind).end_object();
  }
  w.end_array().key("blobs").begin_array();
  for (const auto& blob : blobs) w.string(test::hex(blob));
  w.end_array().key("flags").u64(flags).end_object();
  return out;
}

// Reads until the pipe is empty before pclose collects the exit status. A failing command is
// recorded as a test failure, but the output read so far is still returned and the test goes on.
std::string run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

class CrossImplementation : public ::testing::TestWithParam<bool> {};

TEST_P(CrossImplementation, PythonWrittenFilesOpenHere) {
  const bool sealed = GetParam();
  testing::TempDir dir;
  const Manifest m = sample_manifest();
  const std::string description = dir.write("in.json", describe(m, kBlobs, 6));
  // The quotes keep the password one shell argument despite its space. The / binds tighter than +,
  // so the path is joined first.
  run(std::string("/usr/bin/python3 ") + kScript + " write " + description + " " + dir / "py.vallix" +
      (sealed ? " 'pass word'" : ""));
  const SecretText password("pass word");
  auto opened = container::open_container(testing::read_file(dir / "py.vallix"), sealed ? &password : nullptr);
  ASSERT_TRUE(opened) << opened.error();
  // Equal down to the bytes of every extra and bad_shot value.
  EXPECT_EQ(opened->manifest, m);
  EXPECT_EQ(opened->blobs, kBlobs);
  // Sealing adds 1 to the flags: the description asked for 6, and a sealed file carries 7.
  EXPECT_EQ(opened->header.flags, sealed ? 7u : 6u);
}

TEST_P(CrossImplementation, FilesWrittenHereOpenInPython) {
  const bool sealed = GetParam();
  testing::TempDir dir;
  const Manifest m = sample_manifest();
  const SecretText password("pass word");
  auto file = container::write_container(m, kBlobs, true, true, sealed ? &password : nullptr);
  ASSERT_TRUE(file);
  dir.write("cpp.vallix", *file);
  const std::string read =
      run(std::string("/usr/bin/python3 ") + kScript + " read " + dir / "cpp.vallix" + (sealed ? " 'pass word'" : ""));
  auto got = JsonValue::parse(read);
  // Comparing parsed values keeps white space and the escaping of letters such as É out of the
  // result.
  auto want = JsonValue::parse(describe(m, kBlobs, sealed ? 7 : 6));
  ASSERT_TRUE(got && want);
  EXPECT_EQ(*got, *want);
}

INSTANTIATE_TEST_SUITE_P(SealedAndUnsealed, CrossImplementation, ::testing::Bool());

}  // namespace
}  // namespace vallix
