// The regroup command as the page calls it, over records put straight into
// the scan state.
#include <gtest/gtest.h>

#include <random>

#include "core/json/json_value.h"
#include "record_builder.h"
#include "support/env_override.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using testing::EnvOverride;
using testing::error_json;
using testing::flip_low;
using testing::random_hash;
using testing::record_at;
using testing::TestApp;

// Builds the whole reply expected for one bad argument. The table below compares it byte for byte,
// so the wording, the backquotes and the key named are all part of what the page can rely on.
std::string invalid(const std::string& key, const std::string& reason) {
  return error_json("invalid args `" + key + "` for command `regroup`: " + reason);
}

TEST(RegroupCommand, ArgumentErrors) {
  TestApp t;
  // Each case has exactly one fault, so the key the reply must name is never in doubt. A missing
  // `days` is no fault, as the first two cases show by complaining of another key.
  const std::pair<const char*, std::string> cases[] = {
      {R"({"withPhotos":true})", invalid("threshold", "command regroup missing required key threshold")},
      {R"({"threshold":28})", invalid("withPhotos", "command regroup missing required key withPhotos")},
      {R"({"threshold":-1,"withPhotos":true})", invalid("threshold", "invalid value: integer `-1`, expected u32")},
      {R"({"threshold":28,"days":"2024-01-01","withPhotos":true})",
       invalid("days", "invalid type: string \"2024-01-01\", expected a sequence")},
      {R"({"threshold":28,"days":[1],"withPhotos":true})",
       invalid("days", "invalid type: integer `1`, expected a string")},
      {R"({"threshold":28,"withPhotos":"yes"})",
       invalid("withPhotos", "invalid type: string \"yes\", expected a boolean")},
  };
  for (const auto& [args, reply] : cases) {
    const Reply r = t.call("regroup", args);
    EXPECT_FALSE(r.ok) << args;
    EXPECT_EQ(r.json, reply) << args;
  }
}

TEST(RegroupCommand, EmptyScan) {
  TestApp t;
  const Reply r = t.call("regroup", R"({"threshold":28,"withPhotos":true})");
  EXPECT_TRUE(r.ok);
  // Even with photos asked for, nothing scanned is a success with every field present, not an
  // error.
  EXPECT_EQ(r.json, R"({"photos":[],"groups":[],"reclaimable_bytes":0,"total_files":0})");
  EXPECT_TRUE(t.events.events().empty());
}

TEST(RegroupCommand, ReplyForm) {
  TestApp t;
  std::vector<Record> records = {record_at("/p/a.jpg", 300), record_at("/p/b.jpg", 500), record_at("/p/c.jpg", 7)};
  // Equal content makes a and c an exact group, while b stays alone. `suggested` is a position
  // within `indices`, so 1 means record 2, the 7-byte c. Only a's 300 bytes can be reclaimed, yet
  // `total_files` still counts b.
  records[0].sha = records[2].sha = "s";
  records[1].photo.taken = 86400;
  t.app.scan_state.lock()->records = records;
  EXPECT_EQ(t.call("regroup", R"({"threshold":0,"withPhotos":false})").json,
            R"({"photos":[],"groups":[{"indices":[0,2],"suggested":1,"kind":"exact","similarity":100,)"
            R"("reason":null}],"reclaimable_bytes":300,"total_files":3})");
  const auto with = JsonValue::parse(t.call("regroup", R"({"threshold":0,"withPhotos":true})").json);
  ASSERT_TRUE(with.ok());
  ASSERT_EQ(with->find("photos")->items().size(), 3u);
  // The photo list holds ungrouped photos too and keeps record order, which is what lets `indices`
  // point into it: b is in no group but sits at 1.
  EXPECT_EQ(*with->find("photos")->items()[1].find("path")->to_text(), "/p/b.jpg");
}

// Photos on two days (and one whose day cannot be told), all alike.
std::vector<Record> photos_on_two_days() {
  const int64_t day1 = 1704067200;  // 2024-01-01 00:00 UTC
  const int64_t day2 = day1 + 86400;
  std::vector<Record> records;
  // Records 0, 2 and 4 fall on the first day, 1 and 3 on the second, and 5 has a time too large
  // for a date.
  const int64_t taken[] = {day1, day2, day1 + 100, day2 + 100, day1 + 200, INT64_MAX};
  for (size_t i = 0; i < std::size(taken); ++i) {
    // Sizes run from 100 to 105, so a byte total shows which record was given up.
    Record r = record_at("/p/" + std::to_string(i) + ".jpg", 100 + i);
    r.photo.taken = taken[i];
    r.phash = 7;
    records.push_back(r);
  }
  return records;
}

TEST(RegroupCommand, DayFilter) {
  // Photo 0 is taken at exactly midnight UTC, so in a zone behind UTC it would count as the day
  // before.
  EnvOverride tz("TZ", "UTC");
  TestApp t;
  t.app.scan_state.lock()->records = photos_on_two_days();
  // `days` is spliced in as raw JSON with its own leading comma; an empty string leaves the key
  // out altogether.
  auto groups_of = [&](const std::string& days) {
    const Reply r = t.call("regroup", R"({"threshold":0,"withPhotos":false)" + days + "}");
    EXPECT_TRUE(r.ok) << r.json;
    return r.json;
  };
  const std::string all = groups_of("");
  EXPECT_NE(all.find(R"("indices":[0,1,2,3,4,5])"), std::string::npos) << all;
  // Null and an empty list mean no filter, just like a missing key, so the undated photo stays in.
  EXPECT_EQ(groups_of(R"(,"days":null)"), all);
  EXPECT_EQ(groups_of(R"(,"days":[])"), all);

  // Positions count in the photos of the chosen days.
  const std::string second = groups_of(R"(,"days":["2024-01-02"])");
  // The second day holds records 1 and 3, renumbered 0 and 1. Record 3 was taken 100 seconds later
  // and is kept, leaving the 101 bytes of record 1.
  EXPECT_EQ(second, R"({"photos":[],"groups":[{"indices":[0,1],"suggested":1,"kind":"similar","similarity":100,)"
                    R"("reason":"recent"}],"reclaimable_bytes":101,"total_files":2})");
  EXPECT_EQ(groups_of(R"(,"days":["2024-01-02","2024-01-02"])"), second);
  EXPECT_NE(groups_of(R"(,"days":["2024-01-01","2024-01-02"])").find(R"("indices":[0,1,2,3,4])"), std::string::npos);

  const std::string none = R"({"photos":[],"groups":[],"reclaimable_bytes":0,"total_files":0})";
  // A filter that matches no photo gives an empty result; it does not fall back to the whole scan
  // as an empty list does.
  EXPECT_EQ(groups_of(R"(,"days":["1999-12-31"])"), none);
  // Only the empty key selects the photo whose day cannot be told.
  EXPECT_NE(groups_of(R"(,"days":[""])").find(R"("total_files":1)"), std::string::npos);
}

// The same state always gives the same reply, byte for byte.
TEST(RegroupCommand, RepeatedCallsGiveIdenticalReplies) {
  TestApp t;
  std::mt19937_64 rng(5);
  std::vector<Record> records;
  std::vector<u128> centres(30);
  for (u128& c : centres) c = random_hash(rng);
  for (int i = 0; i < 400; ++i) {
    // 150 is a multiple of 3, so records 150 apart share the whole path, extension included. With
    // just three sizes as well, ties are common, and ties are where an unstable order would show.
    Record r = record_at("/p/" + std::to_string(i % 150) + (i % 3 ? ".jpg" : ".CR2"), 100 * (1 + rng() % 3));
    // Two records of one centre differ by at most 7 bits, and only 0 against 7 flips exceeds the
    // threshold of 6, so some groups hold a pair that does not match directly.
    r.phash = flip_low(centres[rng() % centres.size()], static_cast<unsigned>(rng() % 8));
    if (rng() % 4 == 0) r.sha = std::to_string(rng() % 20);
    if (i % 5 == 0) r.photo.blur = static_cast<double>(rng() % 100);
    records.push_back(r);
  }
  t.app.scan_state.lock()->records = records;
  const std::string first = t.call("regroup", R"({"threshold":6,"withPhotos":true})").json;
  // All calls go to one app, so anything kept from an earlier call must not alter a later reply.
  // ASSERT stops at the first difference.
  for (int i = 0; i < 99; ++i) ASSERT_EQ(t.call("regroup", R"({"threshold":6,"withPhotos":true})").json, first);
}

}  // namespace
}  // namespace vallix
