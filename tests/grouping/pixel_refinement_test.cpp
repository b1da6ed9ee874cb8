#include "grouping/pixel_refinement.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <tuple>

#include "analysis/catmull_rom_resize.h"
#include "analysis/resample.h"
#include "decoding/encode_jpeg.h"
#include "decoding/encode_png.h"
#include "grouping/detail_loss.h"
#include "grouping/suggest_keep.h"
#include "record_builder.h"
#include "scan/pixel_verdict_store.h"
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

TEST(DetailLoss, IsTheDefinedRatioToTheLastBit) {
  // The sums as the definition reads them, pixel by pixel in double precision.
  for (const auto& [w, h, x] :
       {std::tuple{400u, 300u, 0.667}, std::tuple{123u, 77u, 0.31}, std::tuple{64u, 64u, 0.9}}) {
    const LumaImage image = grey(textured_image(w, h, w + h, 50));
    const LumaImage back = resize_catmull_rom(resample::resize_luma(image, static_cast<uint32_t>(std::round(x * w)),
                                                                    static_cast<uint32_t>(std::round(x * h))),
                                              w, h);
    double sum = 0.0;
    for (uint8_t v : image.pixels) sum += v;
    const double mean = sum / static_cast<double>(image.pixels.size());
    double err = 0.0, spread = 0.0;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      const double o = image.pixels[i];
      err += (o - back.pixels[i]) * (o - back.pixels[i]);
      spread += (o - mean) * (o - mean);
    }
    EXPECT_EQ(detail_loss(image, x), err / spread) << w << "x" << h;
  }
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
  ASSERT_EQ(pixel_candidates(t.records, t.groups), (std::vector<PixelCandidate>{{0, 1, 0, 0}, {1, 3, 2, 0}}));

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

// The verdicts a regroup measured reach the next run of the application
// through the verdict file: its first regroup decodes nothing for them.
TEST(PixelsPass, VerdictsKeptOnDiskServeTheNextRun) {
  PixelGroup t;
  const Rgb8Image original = textured_image(400, 300, 21, 60);
  t.add("small.bmp", original);
  t.add("large.bmp", bilinear_resize(original, 600, 450));
  t.group({0, 1});
  const std::string file = t.dir / "pixel_verdicts.json";
  std::atomic<int> decodes{0};
  const GreyReader counting = [&](const std::string& path) {
    ++decodes;
    return read_grey(path);
  };
  const auto run_kept = [&](TestApp& app, std::vector<PhotoGroup>& groups) {
    ScanState& state = *app.app.scan_state.lock();
    state.records = t.records;
    pixels_pass_kept(PixelsPassInput{app.app, state, t.records, groups, t.clock}, counting);
  };
  // Without a verdict file nothing is written.
  std::vector<PhotoGroup> groups = t.groups;
  run_kept(t.app, groups);
  EXPECT_EQ(decodes, 2);
  EXPECT_TRUE(load_pixel_verdicts(file).empty());

  TestApp first;
  first.app.scan_state.lock()->pixel_verdicts_file = file;
  groups = t.groups;
  run_kept(first, groups);
  EXPECT_EQ(decodes, 4);
  EXPECT_EQ(groups[0].reason, kReasonOriginal);

  TestApp next;
  next.app.scan_state.lock()->pixel_cache = load_pixel_verdicts(file);
  std::vector<PhotoGroup> again = t.groups;
  run_kept(next, again);
  EXPECT_EQ(decodes, 4);
  EXPECT_EQ(again[0].suggested, groups[0].suggested);
  EXPECT_EQ(again[0].reason, kReasonOriginal);
}

// A pair whose stored sizes are outside the tested range is settled from the
// headers, but only where the header is certain to give the decoded size; the
// verdict is always the one the decoded images give.
TEST(PixelsPass, PairsOutOfRangeBySizeAreSettledWithoutDecoding) {
  const auto save = [](const Rgb8Image& image, const std::string& path, const std::string& format) {
    if (format == "bmp") return save_bmp(image, path);
    auto bytes = format == "jpeg" ? encode_jpeg(image, 90) : encode_png(image.width, image.height, false, image.pixels);
    if (!bytes) return false;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    return true;
  };
  struct Case {
    const char* kept_name;
    const char* kept_format;
    uint32_t kept_w, kept_h;
    const char* runner_name;
    const char* runner_format;
    uint32_t runner_w, runner_h;
    bool decoded;
  };
  const Case cases[] = {
      // Nearly the same size, and far too small: settled by the headers.
      {"k.jpg", "jpeg", 200, 150, "r.jpg", "jpeg", 199, 149, false},
      {"k.png", "png", 400, 300, "r.png", "png", 100, 75, false},
      // A JPEG named .png is still a JPEG to the decoder.
      {"k.png", "jpeg", 200, 150, "r.jpg", "jpeg", 198, 150, false},
      // Within the range: measured.
      {"k.jpg", "jpeg", 300, 225, "r.jpg", "jpeg", 200, 150, true},
      // Headers not trusted for the decoded size: decoded as before.
      {"k.bmp", "bmp", 200, 150, "r.bmp", "bmp", 199, 149, true},
      {"k.heic", "jpeg", 200, 150, "r.jpg", "jpeg", 199, 149, true},
  };
  for (const Case& c : cases) {
    PixelGroup t;
    const Rgb8Image original = textured_image(c.runner_w, c.runner_h, 31, 40);
    ASSERT_TRUE(save(original, t.dir / c.runner_name, c.runner_format));
    ASSERT_TRUE(save(bilinear_resize(original, c.kept_w, c.kept_h), t.dir / c.kept_name, c.kept_format));
    for (const char* name : {c.runner_name, c.kept_name}) {
      Record r = record_at(t.dir / name);
      r.photo.width = name == c.kept_name ? c.kept_w : c.runner_w;
      r.photo.height = name == c.kept_name ? c.kept_h : c.runner_h;
      t.records.push_back(r);
    }
    t.group({0, 1});
    ASSERT_EQ(t.groups[0].reason, kReasonPixels) << c.kept_name;
    int decodes = 0;
    t.run([&](const std::string& path) {
      ++decodes;
      return read_grey(path);
    });
    EXPECT_EQ(decodes > 0, c.decoded) << c.kept_name << " " << c.runner_w;
    // Settled or measured, the verdict equals the one of the decoded files.
    const auto k = read_grey(t.records[1].photo.path);
    const auto r = read_grey(t.records[0].photo.path);
    EXPECT_EQ(cached_pixel_verdict(t.pixel_cache(), t.records[1], t.records[0]),
              k && r ? enlargement_verdict(*k, *r) : PixelVerdict::none)
        << c.kept_name << " " << c.runner_w;
  }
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
