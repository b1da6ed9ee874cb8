#include "grouping/pixel_refinement.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "grouping/detail_loss.h"
#include "grouping/suggest_keep.h"
#include "record_builder.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "test_images.h"

namespace vallix {
namespace {

using testing::bilinear_resize;
using testing::record_at;
using testing::save_bmp;
using testing::TempDir;
using testing::TestApp;
using testing::textured_image;
using testing::uniform_image;

LumaImage grey(const Rgb8Image& image) { return to_luma8(image); }

TEST(DetailLoss, SizesAndFlatImages) {
  const LumaImage photo = grey(textured_image(25, 25, 4, 12));
  // 25 x 25 at 0.8 is 20 x 20: measured.
  EXPECT_TRUE(detail_loss(photo, 0.8));
  // 20 x 20 at 0.76 is 15 x 15, below 16.
  EXPECT_FALSE(detail_loss(grey(textured_image(20, 20, 4, 12)), 0.76));
  // Not smaller than the image.
  EXPECT_FALSE(detail_loss(photo, 0.99));
  // K 25 x 25 shrinks to 20 x 20 and R 20 x 20 to 16 x 16: both measured.
  EXPECT_NE(enlargement_verdict(photo, grey(textured_image(20, 20, 6, 12))), PixelVerdict::none);
  // Flat: nothing to lose.
  EXPECT_FALSE(detail_loss(grey(uniform_image(40, 40, 9, 9, 9)), 0.5));
}

TEST(DetailLoss, Verdicts) {
  const Rgb8Image original = textured_image(400, 300, 21, 60);
  struct Case {
    const char* name;
    Rgb8Image kept;
    Rgb8Image runner_up;
    PixelVerdict verdict;
  };
  const Case cases[] = {
      {"enlarged 1.5x", bilinear_resize(original, 600, 450), original, PixelVerdict::yes},
      {"independent photo", textured_image(600, 450, 22, 140), original, PixelVerdict::no},
      {"19x19 against 25x25", textured_image(25, 25, 5, 12), textured_image(19, 19, 6, 12), PixelVerdict::none},
      {"nearly the same size", textured_image(100, 100, 7), textured_image(99, 99, 8), PixelVerdict::none},
      {"less than 0.09 of the pixels", textured_image(400, 400, 7), textured_image(110, 110, 8), PixelVerdict::none},
      {"uniform kept photo", uniform_image(600, 450, 50, 60, 70), original, PixelVerdict::none},
  };
  for (const Case& c : cases) EXPECT_EQ(enlargement_verdict(grey(c.kept), grey(c.runner_up)), c.verdict) << c.name;
}

// Photo files of one group: K the larger, kept for its pixels, R the smaller.
struct PixelGroup {
  TempDir dir;
  std::vector<Record> records;
  std::vector<PhotoGroup> groups;
  PixelCache cache;
  ProgressClock clock;
  TestApp app;

  void add(const std::string& name, const Rgb8Image& image) {
    const std::string path = dir / name;
    ASSERT_TRUE(save_bmp(image, path));
    Record r = record_at(path);
    r.photo.width = image.width;
    r.photo.height = image.height;
    records.push_back(r);
  }
  void group(std::vector<size_t> members) { groups.push_back(suggest_keep(records, std::move(members))); }
  void run(const GreyReader& read = read_grey) {
    ScanState& state = *app.app.scan_state.lock();
    pixels_pass(PixelsPassInput{app.app, state, records, groups, clock}, read);
  }
  PixelCache& pixel_cache() { return app.app.scan_state.lock()->pixel_cache; }
};

TEST(PixelsPass, EnlargementMovesTheSuggestionToTheOriginal) {
  PixelGroup t;
  const Rgb8Image original = textured_image(400, 300, 21, 60);
  t.add("small.bmp", original);
  t.add("large.bmp", bilinear_resize(original, 600, 450));
  t.add("other_small.bmp", textured_image(400, 300, 23, 60));
  t.add("other_large.bmp", textured_image(600, 450, 24, 140));
  t.group({0, 1});
  t.group({2, 3});
  ASSERT_EQ(t.groups[0].reason, kReasonPixels);
  ASSERT_EQ(t.groups[0].suggested, 1u);
  ASSERT_EQ(pixel_candidates(t.records, t.groups),
            (std::vector<PixelCandidate>{{0, 1, 0, 0}, {1, 3, 2, 0}}));

  t.run();
  EXPECT_EQ(t.groups[0].suggested, 0u);
  EXPECT_EQ(t.groups[0].reason, kReasonOriginal);
  EXPECT_EQ(t.groups[0].kind, kKindSimilar);
  EXPECT_EQ(t.groups[1].suggested, 1u);
  EXPECT_EQ(t.groups[1].reason, kReasonPixels);
  EXPECT_EQ(t.pixel_cache().size(), 2u);
  // Two pairs, each ending an event by the progress rule: {1,2} may be
  // throttled away, {2,2} never is.
  const auto events = t.app.events.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().second, R"({"done":2,"total":2,"phase":3})");
}

TEST(PixelsPass, VerdictsAreStoredOnceAndNeverRetried) {
  PixelGroup t;
  t.add("small.bmp", textured_image(400, 300, 21, 60));
  t.add("flat.bmp", uniform_image(600, 450, 80, 80, 80));
  t.group({0, 1});
  std::atomic<int> decodes{0};
  const GreyReader counting = [&](const std::string& path) {
    ++decodes;
    return read_grey(path);
  };
  t.run(counting);
  EXPECT_EQ(decodes, 2);
  const auto verdict = cached_pixel_verdict(t.pixel_cache(), t.records[1], t.records[0]);
  EXPECT_EQ(verdict, PixelVerdict::none);
  EXPECT_EQ(t.groups[0].reason, kReasonPixels);
  const size_t events = t.app.events.events().size();

  t.groups = {suggest_keep(t.records, {0, 1})};
  t.run(counting);
  EXPECT_EQ(decodes, 2);
  EXPECT_EQ(t.app.events.events().size(), events);

  // A file scanned again with another size is measured again.
  t.records[1].photo.size += 1;
  t.run(counting);
  EXPECT_EQ(decodes, 4);
}

TEST(PixelsPass, LibraryAndMissingPhotosKeepTheirSuggestion) {
  // Which photos are flagged: K missing, R missing, both in the library (a
  // library photo beside one outside it would be kept as "library" instead).
  for (int flags = 0; flags < 3; ++flags) {
    PixelGroup t;
    const Rgb8Image original = textured_image(400, 300, 21, 60);
    t.add("small.bmp", original);
    t.add("large.bmp", bilinear_resize(original, 600, 450));
    if (flags == 0) t.records[1].photo.missing = true;
    if (flags == 1) t.records[0].photo.missing = true;
    if (flags == 2) t.records[0].photo.library = t.records[1].photo.library = true;
    t.group({0, 1});
    ASSERT_EQ(t.groups[0].reason, kReasonPixels);
    t.run();
    // Measured all the same, and a yes is stored but not applied.
    EXPECT_EQ(cached_pixel_verdict(t.pixel_cache(), t.records[1], t.records[0]), PixelVerdict::yes);
    EXPECT_EQ(t.groups[0].suggested, 1u) << flags;
    EXPECT_EQ(t.groups[0].reason, kReasonPixels) << flags;
  }
}

TEST(PixelsPass, OnlyPixelsGroupsAreExamined) {
  PixelGroup t;
  t.add("a.bmp", textured_image(40, 40, 1));
  t.add("b.bmp", textured_image(40, 40, 2));
  t.records[0].photo.blur = 3.0;
  t.group({0, 1});
  ASSERT_EQ(t.groups[0].reason, kReasonSharp);
  EXPECT_TRUE(pixel_candidates(t.records, t.groups).empty());
  t.run([](const std::string&) -> std::optional<LumaImage> {
    ADD_FAILURE() << "nothing should be decoded";
    return std::nullopt;
  });
  EXPECT_TRUE(t.pixel_cache().empty());
}

TEST(PixelsPass, UnreadableFilesGiveNoneWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir / "pipe.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(read_grey(fifo));
  EXPECT_FALSE(read_grey(dir / "absent.jpg"));
  EXPECT_FALSE(read_grey(dir.write("text.jpg", "not a picture")));
}

TEST(PixelBudget, PairsWaitForRoom) {
  InFlightBudget budget(100);
  auto first = std::make_unique<InFlightBudget::Lease>(budget.acquire(60));
  EXPECT_EQ(budget.in_flight(), 60u);
  std::atomic<bool> entered{false};
  std::thread second([&] {
    const auto lease = budget.acquire(60);
    entered = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(entered);
  first.reset();
  second.join();
  EXPECT_TRUE(entered);
  EXPECT_EQ(budget.in_flight(), 0u);
  {
    // Larger than the whole budget: counts as the whole, and runs alone.
    const auto lease = budget.acquire(1000);
    EXPECT_EQ(budget.in_flight(), 100u);
    // A waiting item gives up, holding nothing, once it is told to stop.
    std::atomic<bool> stop{false};
    std::thread waiter([&] { EXPECT_FALSE(budget.acquire(1, [&] { return stop.load(); })); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
    waiter.join();
    EXPECT_EQ(budget.in_flight(), 100u);
  }
  EXPECT_EQ(budget.in_flight(), 0u);
  EXPECT_TRUE(budget.acquire(1, [] { return true; }));  // room at once: nothing to stop
}

}  // namespace
}  // namespace vallix
