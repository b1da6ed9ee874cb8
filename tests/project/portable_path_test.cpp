/*
 * Checks the two gates a project's contents pass: is_portable_path for a single relative path, and
 * check_manifest for the references between entries, roots, groups and blobs. A bad path and a bad
 * reference have different error texts, so the manifest cases also show which of two problems is
 * reported first.
 */
#include <gtest/gtest.h>

#include <string>

#include "project/check_manifest.h"
#include "project/portable_path.h"
#include "project/project_test_util.h"

namespace vallix {
namespace {

const std::string kUnsafe = "the project names a file path that is not safe to use";
const std::string kUnreadable = "the project data could not be read";

TEST(PortablePath, Cases) {
  std::string three_byte;
  for (int i = 0; i < 342; ++i) three_byte += "\xe2\x82\xac";  // 1026 bytes, 342 characters
  // These sit just inside the rules. COM10, COM0 and "CON " are not reserved device names, "1:x"
  // has no drive letter before its colon, and 1024 bytes is the longest path allowed.
  const std::string portable[] = {"2024/IMG_0001.JPG",
                                  ".hidden/x.jpg",
                                  "..a/b",
                                  "1:x",
                                  "COM10.jpg",
                                  "console.log",
                                  "CON .txt",
                                  "a<b>|?*\".jpg",
                                  "x/COM0",
                                  std::string(1024, 'a'),
                                  "\x01"};
  // The length limit counts bytes, not characters: 342 three-byte characters are refused. Device
  // names are refused in any letter case, in a later folder level and with extensions, as in
  // com1.tar.gz. The last path passes its length because a plain literal would end at the NUL.
  const std::string refused[] = {"",
                                 std::string(1025, 'a'),
                                 three_byte,
                                 "/a",
                                 "C:photo.jpg",
                                 "c:",
                                 "a:b.jpg",
                                 "a\\b",
                                 "a//b",
                                 "a/",
                                 "./a",
                                 "a/../b",
                                 "a/..",
                                 "photo.",
                                 "photo ",
                                 "x/aux.jpg",
                                 "x/Aux",
                                 "nul",
                                 "com1.tar.gz",
                                 "LPT9",
                                 std::string("a\0b", 3)};
  for (const std::string& path : portable) EXPECT_TRUE(container::is_portable_path(path)) << path;
  for (const std::string& path : refused) {
    auto result = container::is_portable_path(path);
    // This must stop the test on a wrongly accepted path, since a successful result has no error
    // to read.
    ASSERT_FALSE(result) << path;
    EXPECT_EQ(result.error(), kUnsafe);
  }
}

TEST(CheckManifest, Cases) {
  using container::Manifest;
  // Every change is made to a fresh manifest with one root and two entries that passes on its own,
  // so a failure comes from the change.
  auto with = [](auto change) {
    Manifest m = test::small_manifest(2);
    change(m);
    return m;
  };
  const struct {
    const char* name;
    Manifest manifest;
    uint32_t blobs;
    std::string error;
  } cases[] = {
      {"consistent", test::small_manifest(2), 0, "ok"},
      {"empty manifest, any blobs", Manifest{}, 7, "ok"},
      {"unclaimed blobs", test::small_manifest(2), 3, "ok"},
      {"thumbnail and original share a blob",
       with([](Manifest& m) { m.entries[0].thumbnail = m.entries[0].original = 0; }), 1, kUnreadable},
      {"two thumbnails share a blob", with([](Manifest& m) { m.entries[0].thumbnail = m.entries[1].thumbnail = 3; }), 4,
       kUnreadable},
      {"blob index equal to the count", with([](Manifest& m) { m.entries[0].thumbnail = 5; }), 5, kUnreadable},
      {"entries without roots, unsafe path", with([](Manifest& m) {
         // Without roots, root index 0 points nowhere, and that is reported ahead of the same
         // entry's absolute path.
         m.roots.clear();
         m.entries[0].path = "/a";
       }),
       0, kUnreadable},
      {"unsafe first path before a bad root", with([](Manifest& m) {
         // Entries are checked in order: the first one's path is reported although the second
         // one's root is also out of range.
         m.entries[0].path = "../a";
         m.entries[1].root = 9;
       }),
       0, kUnsafe},
      {"root out of range", with([](Manifest& m) { m.entries[1].root = 1; }), 0, kUnreadable},
      {"relative root", with([](Manifest& m) { m.roots = {"Pictures"}; }), 0, kUnreadable},
      {"root with NUL", with([](Manifest& m) { m.roots = {std::string("/a\0b", 4)}; }), 0, kUnreadable},
      {"group without members", with([](Manifest& m) {
         m.groups.push_back({{}, 0, "exact"});
       }),
       0, kUnreadable},
      {"suggested equal to members", with([](Manifest& m) {
         // suggested is a position in the member list, so with two members only 0 and 1 are valid.
         m.groups.push_back({{0, 1}, 2, "exact"});
       }),
       0, kUnreadable},
      {"member equal to entries", with([](Manifest& m) {
         // Members are entry indices, and 2 is one past the last of the two entries.
         m.groups.push_back({{0, 2}, 0, "exact"});
       }),
       0, kUnreadable},
      {"group of one", with([](Manifest& m) {
         // A single member is accepted here, although the export drops such groups.
         m.groups.push_back({{1}, 0, "exact"});
       }),
       0, "ok"},
  };
  for (const auto& c : cases) {
    auto result = container::check_manifest(c.manifest, c.blobs);
    EXPECT_EQ(result ? "ok" : result.error(), c.error) << c.name;
  }
}

}  // namespace
}  // namespace vallix
