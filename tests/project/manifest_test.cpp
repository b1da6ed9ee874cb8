/*
 * Checks the project manifest's CBOR bytes, its decoding rules and the conversions between it and
 * the app's photo records. Expected bytes are built by hand from hex and short text heads, which
 * pins the format itself and not just agreement between writer and reader. For decoding, small
 * builders assemble a valid map and the cases spoil or extend one part of it. The last test
 * follows photo groups into the exported entries and the marks left there.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/photo.h"
#include "project/cbor_writer.h"
#include "project/manifest.h"
#include "project/manifest_entry.h"
#include "project/manifest_groups.h"
#include "project/photo_values.h"
#include "project/project_test_util.h"

namespace vallix {
namespace {

using container::CborValue;
using test::ctext;
using test::hex;
using test::unhex;

const std::string kUnreadable = "the project data could not be read";

std::string encoded(const container::Manifest& m) {
  std::string out;
  container::encode_manifest(m, out);
  return out;
}

TEST(Manifest, SettingsExampleIsFiftyNineBytes) {
  container::Manifest m;
  m.settings.similarity_threshold = 10;
  const std::string bytes = encoded(m);
  // The sum is 1 for the map head, 21 for the first key, 1 for the value 10, and 15 + 3 for each
  // of the other two pairs: 59. The 0x6e heads stand in literals of their own because a hex escape
  // takes in every hex digit after it, and the b of blur and the f of face are hex digits.
  const std::string settings = unhex("a3") + "\x74similarity_threshold" + unhex("0a") +
                               "\x6e"
                               "blur_threshold" +
                               unhex("f90000") +
                               "\x6e"
                               "face_threshold" +
                               unhex("f90000");
  EXPECT_EQ(settings.size(), 59u);
  EXPECT_NE(bytes.find(ctext("settings") + settings), std::string::npos);
}

TEST(Manifest, EntryMembersFromARecord) {
  Record r;
  r.photo.path = "/p/a.jpg";
  r.photo.taken = -1;
  r.phash = 42;
  container::Entry e = portable::manifest_entry(r, 0, "a.jpg", std::nullopt, 3);
  EXPECT_EQ(e.phash, "0000000000000000000000000000002a");
  EXPECT_FALSE(e.sha);
  EXPECT_FALSE(e.blur);
  // With nothing measured the value is still present, as an empty map and not as null.
  EXPECT_EQ(e.bad_shot->encoded, unhex("a0"));
  container::Manifest m;
  m.created = 1700000000;
  m.roots = {"/p"};
  m.entries = {e};
  const std::string bytes = encoded(m);
  // Each search joins a key to its value, and some run on into the next key, which pins the order
  // too. 1700000000 is 0x6553f100, and -1 is the single byte 20.
  EXPECT_NE(bytes.find(ctext("created") + unhex("1a6553f100")), std::string::npos);
  EXPECT_NE(bytes.find(ctext("taken") + unhex("20")), std::string::npos);
  EXPECT_NE(bytes.find(ctext("sha") + unhex("f6") + ctext("phash")), std::string::npos);
  EXPECT_NE(bytes.find(ctext("thumbnail") + unhex("f6") + ctext("original") + unhex("03")), std::string::npos);
  // All twelve keys, nulls included.
  EXPECT_NE(bytes.find(unhex("ac") + ctext("root")), std::string::npos);
  auto back = container::decode_manifest(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, m);
}

TEST(Manifest, ExtraValueBytes) {
  Photo p;
  p.name = "a.jpg";
  p.format = "JPG";
  p.colour = Colour{30.0f, 0.5f};
  p.measurements.soft_share = 0.1f;
  p.measurements.graphic = true;
  const std::string bytes = portable::extra_value(p).encoded;
  // Floats take the shortest form that keeps their value: 30 and 0.5 fit a half (f9), 0.1f needs a
  // single (fa). Half 4f80 has exponent 19 - 15 = 4 and significand 1.875, and 1.875 * 16 = 30.
  EXPECT_NE(
      bytes.find(ctext("colour") + unhex("a2") + ctext("hue") + unhex("f94f80") + ctext("coverage") + unhex("f93800")),
      std::string::npos);
  EXPECT_NE(bytes.find(ctext("measurements") + unhex("a2") + ctext("soft_share") + unhex("fa3dcccccd") +
                       ctext("graphic") + unhex("f5")),
            std::string::npos);
  Photo bare;
  const std::string none = portable::extra_value(bare).encoded;
  // Absence is written in two ways: unset measurements leave their keys out, giving an empty map,
  // while an unset colour keeps its key with null. The outer map has ten pairs (aa) even for a
  // bare photo.
  EXPECT_NE(none.find(ctext("measurements") + unhex("a0") + ctext("colour") + unhex("f6")), std::string::npos);
  EXPECT_EQ(none.substr(0, 1), unhex("aa"));
}

TEST(Manifest, ExtraAndBadShotRoundTrip) {
  Photo p;
  p.name = "IMG.JPG";
  p.width = 4000;
  p.height = 3000;
  p.format = "JPG";
  p.device = "Camera";
  p.lat = 48.85;
  p.lon = -2.5;
  p.measurements = {0.25, 1.5, 0.1f, 2, 1, 0.3f, 0.2f, 0.7f, true};
  p.colour = Colour{200.5f, 0.25f};
  const portable::ExtraMembers x = portable::read_extra(portable::extra_value(p));
  EXPECT_EQ(x.name, p.name);
  EXPECT_EQ(x.width, 4000u);
  EXPECT_EQ(x.device, p.device);
  EXPECT_FALSE(x.kind);
  EXPECT_EQ(x.lat, p.lat);
  EXPECT_EQ(x.lon, p.lon);
  EXPECT_EQ(x.measurements, p.measurements);
  EXPECT_EQ(x.colour, p.colour);
  const BadShot b{0.5f, 0.25f, std::nullopt, 0.125f, 3, 1};
  EXPECT_EQ(portable::read_bad_shot(portable::bad_shot_value(b)), b);
}

// A map value built from encoded pairs.
CborValue map_of(int pairs, const std::string& body) {
  // A one-byte head has room for up to 23 pairs; map_of(2, ...) starts with a2. The count is not
  // taken from the body, so callers must pass the number of pairs they wrote.
  return {std::string(1, static_cast<char>(0xA0 + pairs)) + body};
}

TEST(Manifest, ReadExtraIsAllOrNothing) {
  const portable::ExtraMembers empty;
  // One bad member discards the good ones too: a width given as text also loses the valid name
  // beside it. The numbers refused for size are one past the type, 2^32 for width and 65536 for
  // faces. Unknown keys may repeat but name may not, and tags around the map or the width are seen
  // through.
  const struct {
    const char* name;
    CborValue value;
    bool empty;
  } cases[] = {
      {"name and width", map_of(2, ctext("name") + ctext("x.jpg") + ctext("width") + unhex("1864")), false},
      {"width as text", map_of(2, ctext("name") + ctext("x.jpg") + ctext("width") + ctext("100")), true},
      {"width over 32 bits", map_of(1, ctext("width") + unhex("1b0000000100000000")), true},
      {"colour without coverage", map_of(1, ctext("colour") + unhex("a1") + ctext("hue") + unhex("f94f80")), true},
      {"an array", {unhex("820102")}, true},
      {"name given twice", map_of(2, ctext("name") + ctext("a") + ctext("name") + ctext("b")), true},
      {"null name", map_of(1, ctext("name") + unhex("f6")), true},
      {"unknown keys skipped, repeated",
       map_of(3, ctext("z") + unhex("01") + ctext("z") + unhex("02") + ctext("name") + ctext("n")), false},
      {"integer key skipped", map_of(2, unhex("0101") + ctext("name") + ctext("n")), false},
      {"byte-string key", map_of(1, unhex("44") + "name" + ctext("n")), false},
      {"tagged map and values", {unhex("d9d9f7") + map_of(1, ctext("width") + unhex("c21864")).encoded}, false},
      {"bignum width", map_of(1, ctext("width") + unhex("c2420100")), false},
      {"float lat as integer", map_of(1, ctext("lat") + unhex("01")), true},
      {"faces over 16 bits", map_of(1, ctext("measurements") + unhex("a1") + ctext("faces") + unhex("1a00010000")),
       true},
      {"graphic as 1", map_of(1, ctext("measurements") + unhex("a1") + ctext("graphic") + unhex("01")), true},
  };
  for (const auto& c : cases) EXPECT_EQ(portable::read_extra(c.value) == empty, c.empty) << c.name;
  EXPECT_EQ(portable::read_extra(map_of(1, unhex("44") + "name" + ctext("n"))).name, "n");
  EXPECT_EQ(portable::read_extra(std::nullopt), empty);
}

// A manifest map of the given pairs; entries and groups as encoded arrays.
std::string manifest_bytes(const std::string& entries = unhex("80"), const std::string& groups = unhex("80"),
                           const std::string& extra_pairs = "", int extra_count = 0) {
  std::string settings = unhex("a3") + ctext("similarity_threshold") + unhex("0a") + ctext("blur_threshold") +
                         unhex("f90000") + ctext("face_threshold") + unhex("f90000");
  // 0xA6 is a map of the six pairs written here. extra_count must match the pairs in extra_pairs,
  // or the CBOR itself is broken and a case fails for the wrong reason.
  return std::string(1, static_cast<char>(0xA6 + extra_count)) + ctext("name") + ctext("n") + ctext("created") +
         unhex("00") + ctext("settings") + settings + ctext("roots") + unhex("81") + ctext("/r") + ctext("entries") +
         entries + ctext("groups") + groups + extra_pairs;
}

std::string entry_bytes(const std::string& extra_pairs = "", int extra_count = 0) {
  // These four pairs are enough for an entry: the minimal case below decodes with nothing else.
  return std::string(1, static_cast<char>(0xA4 + extra_count)) + ctext("root") + unhex("00") + ctext("path") +
         ctext("a.jpg") + ctext("size") + unhex("01") + ctext("taken") + unhex("00") + extra_pairs;
}

TEST(Manifest, DecodingCases) {
  // Most refused cases are well-formed CBOR, so that the rule under test does the refusing. To
  // drop groups, the bytes are cut at that key and the head lowered from a6 to a5, leaving a
  // complete map of five pairs. Unknown keys are skipped, but a simple value such as f0 inside
  // them still fails.
  const struct {
    const char* name;
    std::string bytes;
    bool ok;
  } cases[] = {
      {"minimal", manifest_bytes(unhex("81") + entry_bytes()), true},
      {"without groups", manifest_bytes().substr(0, manifest_bytes().find(ctext("groups"))).replace(0, 1, "\xa5"),
       false},
      {"name twice", manifest_bytes(unhex("80"), unhex("80"), ctext("name") + ctext("m"), 1), false},
      {"blur_threshold as integer",
       [] {
         std::string b = manifest_bytes();
         // The key takes 15 bytes, its head and 14 characters, so the replace starts right after
         // it and swaps the three-byte half f90000 for the integer 00.
         return b.replace(b.find(ctext("blur_threshold")) + 15, 3, unhex("00"));
       }(),
       false},
      {"kept as 1", manifest_bytes(unhex("81") + entry_bytes(ctext("kept") + unhex("01"), 1)), false},
      {"kept true", manifest_bytes(unhex("81") + entry_bytes(ctext("kept") + unhex("f5"), 1)), true},
      {"unknown key at every level",
       manifest_bytes(unhex("81") + entry_bytes(ctext("zz") + unhex("a1616101"), 1), unhex("80"),
                      ctext("later") + unhex("9f01ff"), 1),
       true},
      {"simple value inside a skipped value",
       manifest_bytes(unhex("80"), unhex("80"), ctext("later") + unhex("81f0"), 1), false},
      {"entry as array", manifest_bytes(unhex("8180")), false},
      {"invalid UTF-8 path",
       manifest_bytes(unhex("81") + entry_bytes().replace(entry_bytes().find("a.jpg"), 1, "\xff")), false},
      {"indefinite text path",
       manifest_bytes(unhex("81") + entry_bytes().replace(entry_bytes().find(ctext("a.jpg")), 6,
                                                          unhex("7f") + ctext("a.") + ctext("jpg") + unhex("ff"))),
       true},
      {"bignum size",
       manifest_bytes(unhex("81") + entry_bytes().replace(entry_bytes().find(ctext("size")) + 5, 1, unhex("c2420100"))),
       true},
      {"generic extra may hold anything well-formed",
       manifest_bytes(unhex("81") + entry_bytes(ctext("extra") + unhex("a201020103"), 1)), true},
      {"tagged null extra is a value", manifest_bytes(unhex("81") + entry_bytes(ctext("extra") + unhex("c1f6"), 1)),
       true},
      {"undefined sha", manifest_bytes(unhex("81") + entry_bytes(ctext("sha") + unhex("f7"), 1)), true},
      {"nothing but a map start", unhex("a6"), false},
  };
  for (const auto& c : cases) {
    auto decoded = container::decode_manifest(c.bytes);
    EXPECT_EQ(decoded.ok(), c.ok) << c.name;
    if (!decoded.ok()) {
      EXPECT_EQ(decoded.error(), kUnreadable) << c.name;
    }
  }
  // A missing kept is no error and reads as false.
  auto kept_missing = container::decode_manifest(manifest_bytes(unhex("81") + entry_bytes()));
  ASSERT_TRUE(kept_missing);
  EXPECT_FALSE(kept_missing->entries[0].kept);
  // Extra is held as raw bytes. The tag makes c1f6 a value and not a null, so the member must be
  // present with its tag intact.
  auto tagged_null =
      container::decode_manifest(manifest_bytes(unhex("81") + entry_bytes(ctext("extra") + unhex("c1f6"), 1)));
  ASSERT_TRUE(tagged_null);
  ASSERT_TRUE(tagged_null->entries[0].extra);
  EXPECT_EQ(tagged_null->entries[0].extra->encoded, unhex("c1f6"));
}

TEST(Manifest, GroupsNarrowToExportedPhotos) {
  RegroupResult grouping;
  // The first and last photo get no entry below, so photos 1, 2 and 3 become entries 0, 1 and 2,
  // and mixing up the two numberings would show.
  for (const char* path : {"/elsewhere/s.jpg", "/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"}) {
    Photo p;
    p.path = path;
    grouping.photos.push_back(p);
  }
  grouping.groups.push_back(PhotoGroup{{0, 1, 2}, 0, kKindExact, 100, std::nullopt});  // suggested not exported
  grouping.groups.push_back(PhotoGroup{{3, 4}, 1, kKindSimilar, 90, std::nullopt});    // only one exported
  grouping.groups.push_back(PhotoGroup{{2, 3}, 1, kKindPair, 100, std::nullopt});
  std::vector<container::Entry> entries(3);
  const std::unordered_map<std::string, uint32_t> entry_of = {{"/p/a.jpg", 0}, {"/p/b.jpg", 1}, {"/p/c.jpg", 2}};
  // Members are renumbered from photos to entries, and a group left with one member is dropped.
  // The first group loses its suggested s.jpg and falls back to position 0, a.jpg; the third
  // becomes {1, 2} and keeps position 1.
  const auto groups = portable::manifest_groups(grouping, entry_of, entries);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], (container::Group{{0, 1}, 0, "exact"}));
  EXPECT_EQ(groups[1], (container::Group{{1, 2}, 1, "pair"}));
  // The call also marks the entries passed to it: the suggested member of each group that remains
  // is kept. b.jpg is in both groups and suggested in neither.
  EXPECT_TRUE(entries[0].kept);
  EXPECT_FALSE(entries[1].kept);
  EXPECT_TRUE(entries[2].kept);
}

}  // namespace
}  // namespace vallix
