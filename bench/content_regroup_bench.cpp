// The first and a later regroup of a whole library with and without the
// image-similarity model, step by step, with peak memory.
//
// The library is made once from the photographic wallpapers installed on the
// machine (/usr/share/backgrounds, /usr/share/wallpapers): thumbnails of
// random regions of them at several proportions and brightnesses, like the
// scan's 320-pixel thumbnails, with about 4 % made from an earlier photo (its
// 70 % centre, a 50 % off-centre part, a smaller or a brighter copy). It is
// written outside the repository and reused by later runs.
//
// That library is crowded: its regions overlap, so about half the pairs that
// pass the embedding test truly hold the same content. With
// CONTENT_BENCH_DISTINCT=1 the library is one of distinct photos instead
// (default folder /tmp/vallix-content-library-distinct-<photos>): each
// wallpaper cut into a grid of cells, each photo one cell's region with a gap
// to its neighbours, no photo made from another. There the embedding test
// passes far fewer pairs, and few of them are confirmed.
//
// How many unrelated pairs pass the embedding test depends on the model, and
// the containment test runs on each of them. So the model road runs three
// times: with the model's own embeddings, and twice with planted ones, at
// 0.5 % and 0.05 % of unrelated pairs within 0.25 (clusters of look-alikes,
// the copies beside their originals); the model still runs on every photo, so
// the embedding step costs what it costs. Each road runs in a child process
// of its own, so that its peak memory is its own.
//
// Each road regroups at least three times: the first regroup of a run (the
// caches on disk cold: it writes them), a later one of the same run, and the
// first regroup of a next run that starts from the caches kept on disk, as
// after a scan of a library seen before. All their replies must be
// byte-identical. The next run loads a copy of the model file, so that its
// sessions are made again as in a new process; they are made beside the
// caches' take-in, as the scan command has them made (with
// CONTENT_BENCH_NO_PREPARE=1, by the regroup itself).
//
//   content_regroup_bench <model.onnx> [photos] [library folder]
//   content_regroup_bench <model.onnx> <photos> <library folder> --containment
//     the containment step alone on the pairs of the model's own embeddings
//   content_regroup_bench <model.onnx> --one [library folder]
//
// With CONTENT_BENCH_REPLIES set to a folder, each regroup's reply is written
// there as JSON (road-call.json), to compare two builds byte for byte.
//     one embedding at a time on this thread: decoding, input and model run
//     (run under `taskset -c 0` for the single-thread figure)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/difference_hash.h"
#include "analysis/embedding.h"
#include "analysis/model_runtime.h"
#include "analysis/resample.h"
#include "analysis/run_session.h"
#include "bench_figures.h"
#include "bench_scan.h"
#include "core/parallel_each.h"
#include "core/write_file.h"
#include "decoding/decode_image.h"
#include "grouping/containment.h"
#include "grouping/containment_pairs.h"
#include "grouping/content_matches.h"
#include "grouping/content_pairs.h"
#include "grouping/regroup_json.h"
#include "grouping/regroup_worker.h"
#include "grouping/similarity_session.h"
#include "scan/analyse_file.h"
#include "scan/content_caches.h"
#include "scan/embed_image.h"
#include "scan/model_file_id.h"
#include "scan/pixel_verdict_store.h"

using namespace vallix;
using vallix::bench::seconds_since;

namespace {

double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// ---- the library ---------------------------------------------------------

std::vector<std::string> wallpaper_files() {
  std::vector<std::string> files;
  for (const char* root : {"/usr/share/backgrounds", "/usr/share/wallpapers"}) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const std::string ext = it->path().extension().string();
      if (it->is_regular_file() && (ext == ".jpg" || ext == ".jpeg" || ext == ".png")) files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Where photo i comes from: a region of a wallpaper, or a change of an earlier photo.
struct Shot {
  size_t wallpaper = 0;
  double x = 0, y = 0, w = 1, h = 1;  // fractions of the wallpaper
  float gain = 1.0f;
  uint32_t bound = kThumbBound;
  long source = -1;  // the photo it was made from
};

bool distinct_library() {
  const char* v = std::getenv("CONTENT_BENCH_DISTINCT");
  return v != nullptr && std::string(v) == "1";
}

// Distinct photos: wallpaper i mod W, the i / W-th cell of a grid over it
// just large enough for all, the region 70 % of its cell, placed at random
// within it.
std::vector<Shot> plan_distinct(size_t count, size_t wallpapers) {
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const size_t per_wallpaper = (count + wallpapers - 1) / wallpapers;
  const size_t side = size_t(std::ceil(std::sqrt(double(per_wallpaper))));
  const double cell = 1.0 / double(side);
  std::vector<Shot> shots;
  for (size_t i = 0; i < count; ++i) {
    Shot s;
    s.wallpaper = i % wallpapers;
    const size_t at = i / wallpapers;
    s.w = s.h = 0.7 * cell;
    s.x = cell * (double(at % side) + 0.3 * unit(rng));
    s.y = cell * (double(at / side) + 0.3 * unit(rng));
    s.gain = 0.8f + 0.4f * float(unit(rng));
    shots.push_back(s);
  }
  return shots;
}

std::vector<Shot> plan(size_t count, size_t wallpapers) {
  if (distinct_library()) return plan_distinct(count, wallpapers);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double aspects[] = {4.0 / 3, 4.0 / 3, 4.0 / 3, 3.0 / 4, 16.0 / 9, 1.0, 3.0 / 2, 2.0 / 3};
  std::vector<Shot> shots;
  for (size_t i = 0; i < count; ++i) {
    Shot s;
    if (i > 20 && rng() % 25 == 0) {
      const size_t source = i - 1 - rng() % 20;
      s = shots[source];
      s.source = long(source);
      switch (rng() % 4) {
        case 0:  // 70 % centre
          s.x += s.w * 0.15, s.y += s.h * 0.15, s.w *= 0.7, s.h *= 0.7;
          break;
        case 1:  // 50 % off-centre
          s.x += s.w * 0.5 * unit(rng), s.y += s.h * 0.5 * unit(rng), s.w *= 0.5, s.h *= 0.5;
          break;
        case 2:
          s.bound = 160;
          break;
        default:
          s.gain *= 1.25f;
          break;
      }
    } else {
      s.wallpaper = rng() % wallpapers;
      s.w = 0.2 + 0.5 * unit(rng);
      s.h = s.w / aspects[rng() % std::size(aspects)] * 16.0 / 10.0;  // wallpapers are about 16:10
      if (s.h > 0.95) s.w *= 0.95 / s.h, s.h = 0.95;
      s.x = (1 - s.w) * unit(rng);
      s.y = (1 - s.h) * unit(rng);
      s.gain = 0.8f + 0.4f * float(unit(rng));
    }
    shots.push_back(s);
  }
  return shots;
}

std::string photo_path(const std::string& folder, size_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "/%05zu.jpg", i);
  return folder + name;
}

bool make_library(const std::string& folder, size_t count) {
  const std::string done = folder + "/complete-" + std::to_string(count);
  struct stat st {};
  if (::stat(done.c_str(), &st) == 0) return true;
  std::filesystem::create_directories(folder);
  const std::vector<std::string> files = wallpaper_files();
  if (files.empty()) {
    std::fprintf(stderr, "no wallpapers installed\n");
    return false;
  }
  std::printf("making %zu thumbnails from %zu wallpapers in %s ...\n", count, files.size(), folder.c_str());
  std::fflush(stdout);
  std::vector<Rgb8Image> walls(files.size());
  parallel_each(files.size(), [&](size_t i) {
    auto d = decode_image_by_extension(files[i]);
    if (!d || d->image.empty()) return;
    // Distinct photos are cells of a fine grid: wider wallpapers keep them near a thumbnail's size.
    const uint32_t w = std::min<uint32_t>(d->image.width, distinct_library() ? 2400 : 1600);
    const uint32_t h = std::max<uint32_t>(1, uint32_t(double(d->image.height) * w / d->image.width));
    walls[i] = to_rgb8(resample::resize_triangle(d->image, w, h));
  });
  std::erase_if(walls, [](const Rgb8Image& w) { return w.width < 400; });
  const std::vector<Shot> shots = plan(count, walls.size());
  parallel_each(count, [&](size_t i) {
    const Shot& s = shots[i];
    const Rgb8Image& wall = walls[s.wallpaper];
    const uint32_t x0 = uint32_t(s.x * wall.width), y0 = uint32_t(s.y * wall.height);
    const uint32_t w = std::max<uint32_t>(16, std::min<uint32_t>(wall.width - x0, uint32_t(s.w * wall.width)));
    const uint32_t h = std::max<uint32_t>(16, std::min<uint32_t>(wall.height - y0, uint32_t(s.h * wall.height)));
    Rgb8Image region{w, h, std::vector<uint8_t>(size_t{w} * h * 3)};
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w * 3; ++x) {
        const float v = float(wall.pixels[(size_t{y0 + y} * wall.width + x0) * 3 + x]) * s.gain;
        region.pixels[size_t{y} * w * 3 + x] = uint8_t(std::min(255.0f, v));
      }
    const auto jpeg = encode_fitted_jpeg(region, s.bound);
    if (jpeg) (void)write_file(photo_path(folder, i), *jpeg);
  });
  (void)write_file(done, std::vector<uint8_t>{});
  return true;
}

std::vector<Record> library_records(const std::string& folder, size_t count) {
  std::vector<Record> records(count);
  parallel_each(count, [&](size_t i) {
    Record& r = records[i];
    r.photo.path = photo_path(folder, i);
    r.photo.name = r.photo.path.substr(r.photo.path.rfind('/') + 1);
    r.photo.thumb = r.photo.path;
    r.photo.preview = r.photo.path;
    r.photo.taken = 1'700'000'000 + int64_t(i) * 37;
    struct stat st {};
    if (::stat(r.photo.path.c_str(), &st) == 0) r.photo.size = uint64_t(st.st_size);
    auto d = decode_image_by_extension(r.photo.path);
    if (!d) return;
    const Rgb8Image rgb = to_rgb8(d->image);
    r.photo.width = rgb.width;
    r.photo.height = rgb.height;
    r.photo.blur = double(i % 997);
    r.phash = difference_hash(rgb);
    r.turned = turned_hashes(rgb);
  });
  return records;
}

// ---- planted embeddings ----------------------------------------------------

using Planted = std::unordered_map<std::string, std::vector<float>>;

void normalise(std::vector<float>& v) {
  float sum = 0.0f;
  for (float x : v) sum += x * x;
  for (float& x : v) x /= std::sqrt(sum);
}

// Unrelated photos in clusters of 1 + rate x (n - 1) look-alikes (so that
// `rate` of all unrelated pairs lie within 0.25, about 0.1 apart), each copy
// 0.02 from the photo it was made from.
Planted plant(const std::vector<Record>& records, const std::vector<Shot>& shots, double rate) {
  const size_t n = records.size();
  const size_t k = 1 + size_t(std::llround(rate * double(n - 1)));
  std::mt19937 rng(5);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  std::vector<std::vector<float>> vectors(n);
  std::vector<float> centre(256);
  for (size_t c = 0; c < n; ++c) {
    if (c % k == 0) {
      for (float& x : centre) x = noise(rng);
      normalise(centre);
    }
    std::vector<float> v = centre;
    for (float& x : v) x += 0.0208f * noise(rng);
    normalise(v);
    vectors[order[c]] = std::move(v);
  }
  // A copy sits beside its source; the plan's sources do not depend on the wallpapers.
  for (size_t i = 0; i < n; ++i) {
    if (shots[i].source < 0) continue;
    std::vector<float> v = vectors[size_t(shots[i].source)];
    for (float& x : v) x += 0.009f * noise(rng);
    normalise(v);
    vectors[i] = std::move(v);
  }
  Planted planted;
  for (size_t i = 0; i < n; ++i) planted.emplace(records[i].photo.path, std::move(vectors[i]));
  return planted;
}

// The model's runs, counted and timed; their results replaced by planted ones when given.
struct RunStats {
  std::atomic<uint64_t> runs{0};
  std::atomic<uint64_t> nanoseconds{0};
  std::atomic<uint64_t> turned{0};  // of the runs, those of a turned photo
};

class TimedModel : public ImageEmbedder {
 public:
  TimedModel(std::unique_ptr<ImageEmbedder> model, const Planted* planted, RunStats& stats)
      : model_(std::move(model)), planted_(planted), stats_(stats) {}
  std::optional<std::vector<float>> embed(const std::string& path, uint8_t turns) override {
    const auto start = std::chrono::steady_clock::now();
    auto e = model_->embed(path, turns);
    stats_.nanoseconds += uint64_t(seconds_since(start) * 1e9);
    ++stats_.runs;
    if (turns != 0) ++stats_.turned;
    if (!planted_ || !e) return e;
    return planted_->at(path);
  }

 private:
  std::unique_ptr<ImageEmbedder> model_;
  const Planted* planted_;
  RunStats& stats_;
};

// ---- one road ------------------------------------------------------------

struct Road {
  const char* key;
  const char* name;
  bool model;
  const Planted* planted;
};

// The resident set now, in MB.
long resident_mb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// The first and a later regroup of one run, then the first regroup of a
// next run that takes in the caches the first run kept on disk (as a scan
// does, with the pixel verdicts kept beside them); with the three replies
// compared byte for byte.
void regroup_twice(const std::vector<Record>& records, const std::string& model_path, const Road& road) {
  const long resident_at_start = resident_mb();
  bench::NoEvents events;
  char kept_folder[] = "/tmp/vallix-content-bench-kept-XXXXXX";
  if (!::mkdtemp(kept_folder)) return;
  const std::optional<std::string> model_id = model_file_id(model_path);
  const std::optional<ContentCacheFiles> files =
      model_id ? std::optional<ContentCacheFiles>(ContentCacheFiles{kept_folder, *model_id}) : std::nullopt;
  // Pixel verdicts are kept beside them, as a scan would.
  const std::optional<std::string> verdicts_file = std::string(kept_folder) + "/pixel_verdicts.json";
  auto app = std::make_unique<AppHandle>(AppServices{nullptr, &events, ""});
  {
    auto state = app->scan_state.lock();
    state->records = records;
    state->content_cache_files = files;
    state->pixel_verdicts_file = verdicts_file;
  }
  // CONTENT_BENCH_LATER=n runs the later regroup n times (default 1): on a
  // shared machine one run of a fraction of a second is mostly noise, and a
  // profiler can be attached while they run.
  const char* later_text = std::getenv("CONTENT_BENCH_LATER");
  const long later_runs = later_text ? std::max(1L, std::strtol(later_text, nullptr, 10)) : 1;
  const std::string later = "later", next_run = "next run's first";
  std::vector<std::string> calls = {"first"};
  calls.insert(calls.end(), size_t(later_runs), later);
  calls.push_back(next_run);
  std::vector<double> later_wall, later_cpu;
  std::string first_reply;
  // The model file of the next run: the same bytes (so the same model id) at
  // another path, which the pool kept in this process does not serve.
  const std::string next_model_path = std::string(kept_folder) + "/model.onnx";
  std::error_code copied;
  if (road.model) std::filesystem::copy_file(model_path, next_model_path, copied);
  std::string loaded_path = model_path;
  for (const std::string& call : calls) {
    double taking_in = 0, keeping = 0;
    if (call == next_run) {
      // A new run: nothing in memory but what the scan reads from the files.
      app = std::make_unique<AppHandle>(AppServices{nullptr, &events, ""});
      if (road.model && !copied) {
        loaded_path = next_model_path;
        if (!std::getenv("CONTENT_BENCH_NO_PREPARE")) prepare_similarity_model_file(loaded_path);
      }
      const auto t = std::chrono::steady_clock::now();
      KeptContentCaches kept = content_caches_holding(load_content_caches(files), records);
      auto state = app->scan_state.lock();
      state->records = records;
      state->pixel_cache = load_pixel_verdicts(verdicts_file);
      state->pixel_verdicts_file = verdicts_file;
      take_in_content_caches(*state, std::move(kept), files);
      taking_in = seconds_since(t);
    }
    RunStats stats;
    ContentPassTimes content;
    ModelRoadTimes steps;
    double content_wall = 0, content_cpu = 0, pixels_wall = 0, before_content = 0, before_content_cpu = 0;
    const auto start = std::chrono::steady_clock::now();
    const double cpu = cpu_seconds();
    RegroupPasses passes = default_regroup_passes();
    passes.load_model = [&](const AppHandle&) -> std::unique_ptr<ImageEmbedder> {
      if (!road.model) return nullptr;
      auto model = load_similarity_model_file(loaded_path);
      if (!model) return nullptr;
      return std::make_unique<TimedModel>(std::move(model), road.planted, stats);
    };
    passes.times = &steps;
    passes.content_pass = [&](const ContentPassInput& input) {
      before_content = seconds_since(start);
      const auto t = std::chrono::steady_clock::now();
      const double cpu_before = cpu_seconds();
      before_content_cpu = cpu_before - cpu;
      content_pass(input, &content);
      content_wall = seconds_since(t);
      content_cpu = cpu_seconds() - cpu_before;
    };
    const auto pixels = passes.pixels_pass;
    passes.pixels_pass = [&](const PixelsPassInput& input) {
      const auto t = std::chrono::steady_clock::now();
      pixels(input);
      pixels_wall = seconds_since(t);
    };
    passes.keep_model_results = [&](const ModelRoadResults& results) {
      const auto t = std::chrono::steady_clock::now();
      if (model_id) save_content_caches(results.state, *model_id, results.changed);
      keeping = seconds_since(t);
    };
    const RegroupResult result = regroup_worker(*app, 28, std::nullopt, false, passes);
    const double total = seconds_since(start);
    const double used = cpu_seconds() - cpu;
    const std::string json = regroup_result_json(result);
    // The replies, for comparing two builds byte for byte.
    if (const char* folder = std::getenv("CONTENT_BENCH_REPLIES")) {
      std::string name = call;
      std::replace(name.begin(), name.end(), ' ', '-');
      std::erase(name, '\'');
      (void)write_file(std::string(folder) + "/" + road.key + "-" + name + ".json",
                       std::vector<uint8_t>(json.begin(), json.end()));
    }
    if (first_reply.empty()) first_reply = json;
    size_t content_groups = 0;
    for (const PhotoGroup& g : result.groups) content_groups += g.kind == kKindContent;
    std::printf("%-26s %s regroup: %6.2f s (%7.3f CPU s); ", road.name, call.c_str(), total, used);
    if (taking_in > 0) std::printf("kept caches read and taken in before it: %.2f s; ", taking_in);
    if (road.model) {
      std::printf(
          "before content pass %.2f s (%.1f CPU s) [model loading %.3f, member embedding %.2f, verification with "
          "turned embeddings %.3f], content pass %.2f s (%.1f CPU s) [embedding %.2f, search %.2f, "
          "containment %.2f (%zu pairs tested, %zu confirmed), grouping %.3f], pixels %.2f s; model runs %llu "
          "(%llu turned) at %.1f ms each (wall per call)",
          before_content, before_content_cpu, steps.loading, steps.embedding, steps.verification, content_wall,
          content_cpu, content.embedding, content.search, content.containment, content.tested_pairs,
          content.confirmed_pairs, content.grouping, pixels_wall, (unsigned long long)stats.runs.load(),
          (unsigned long long)stats.turned.load(),
          stats.runs ? double(stats.nanoseconds) / 1e6 / double(stats.runs) : 0.0);
      std::printf("; caches kept on disk in %.2f s", keeping);
    } else {
      std::printf("pixels %.2f s", pixels_wall);
    }
    std::printf("; %zu groups (%zu content); reply %s the first's; peak memory %ld MB (%ld MB before the regroups)\n",
                result.groups.size(), content_groups, json == first_reply ? "byte-identical to" : "DIFFERS from",
                bench::peak_rss_mb(), resident_at_start);
    std::fflush(stdout);
    if (call == later) {
      later_wall.push_back(total);
      later_cpu.push_back(used);
    }
  }
  if (later_wall.size() > 1) {
    const auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    std::printf("%-26s median of %zu later regroups: %.3f s (%.3f CPU s)\n", road.name, later_wall.size(),
                median(later_wall), median(later_cpu));
  }
  std::error_code ec;
  std::filesystem::remove_all(kept_folder, ec);
}

// The pair-by-pair test as the content pass ran it before pictures were
// prepared once per block: both thumbnails decoded and both tests run in full
// for every pair. Timed on a sample of the pairs that the planted embeddings
// pass, and scaled to all of them.
void plain_pair_cost(const std::vector<Record>& records, const Planted& planted, const char* name) {
  std::vector<const std::vector<float>*> embeddings;
  std::vector<size_t> all;
  for (size_t i = 0; i < records.size(); ++i) {
    embeddings.push_back(&planted.at(records[i].photo.path));
    all.push_back(i);
  }
  const std::vector<ContentPair> pairs = find_content_pairs(embeddings, all);
  std::vector<ContentPair> sample;
  const size_t step = std::max<size_t>(1, pairs.size() / 800);
  for (size_t i = 0; i < pairs.size(); i += step) sample.push_back(pairs[i]);
  std::vector<char> plain(sample.size(), 0);
  const double cpu = cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  parallel_each(sample.size(), [&](size_t i) {
    auto a = decode_image_by_extension(records[sample[i].lower].photo.thumb.value());
    auto b = decode_image_by_extension(records[sample[i].higher].photo.thumb.value());
    if (!a || !b) return;
    plain[i] = std::max(contained::is_contained(a->image, b->image), contained::is_contained(b->image, a->image)) >=
               kContainmentLimit;
  });
  const double wall = seconds_since(start);
  const double cpu_per_pair = (cpu_seconds() - cpu) / double(sample.size());
  std::printf(
      "%-26s pair-by-pair test (before): %zu pairs pass the embedding test; a sample of %zu: %.2f ms CPU per "
      "pair, so %.0f CPU s for all (%.0f s on 8 idle threads; %.1f s wall for the sample here)\n",
      name, pairs.size(), sample.size(), cpu_per_pair * 1e3, cpu_per_pair * double(pairs.size()),
      cpu_per_pair * double(pairs.size()) / 8, wall);
  std::fflush(stdout);
}

// The containment step alone, on the pairs that the model's own embeddings
// pass: processor and wall seconds, and the confirmed pairs. The embeddings
// are computed once and kept beside the library, keyed by the model file's
// size, so that a change to the containment test is measured in a minute.
int containment_only(const std::vector<Record>& records, const std::string& model_path, const std::string& folder) {
  struct stat model_st {};
  if (::stat(model_path.c_str(), &model_st) != 0) return 1;
  const std::string kept = folder + "/embeddings-" + std::to_string(model_st.st_size) + ".bin";
  std::vector<std::vector<float>> vectors(records.size());
  if (FILE* f = std::fopen(kept.c_str(), "rb")) {
    for (auto& v : vectors) {
      uint32_t n = 0;
      if (std::fread(&n, sizeof n, 1, f) != 1) break;
      v.resize(n);
      if (n && std::fread(v.data(), sizeof(float), n, f) != n) break;
    }
    std::fclose(f);
  } else {
    auto model = load_similarity_model_file(model_path);
    if (!model) return 1;
    parallel_each(records.size(), [&](size_t i) {
      if (auto e = model->embed(*records[i].photo.thumb, 0)) vectors[i] = std::move(*e);
    });
    if (FILE* out = std::fopen(kept.c_str(), "wb")) {
      for (const auto& v : vectors) {
        const uint32_t n = uint32_t(v.size());
        std::fwrite(&n, sizeof n, 1, out);
        std::fwrite(v.data(), sizeof(float), n, out);
      }
      std::fclose(out);
    }
  }
  std::vector<const std::vector<float>*> embeddings;
  std::vector<size_t> all;
  for (size_t i = 0; i < records.size(); ++i) {
    embeddings.push_back(vectors[i].empty() ? nullptr : &vectors[i]);
    all.push_back(i);
  }
  const std::vector<ContentPair> pairs = find_content_pairs(embeddings, all);
  std::vector<std::string_view> images;
  for (const Record& r : records) images.push_back(*r.photo.thumb);
  const double cpu = cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  const std::vector<char> confirmed = confirm_containment(images, pairs, kContainmentLimit);
  const double wall = seconds_since(start), used = cpu_seconds() - cpu;
  size_t yes = 0;
  for (char c : confirmed) yes += c != 0;
  std::printf(
      "containment of %zu pairs (model's own embeddings): %.1f s wall, %.1f CPU s (%.3f ms CPU per pair); %zu "
      "confirmed; peak memory %ld MB\n",
      pairs.size(), wall, used, used * 1e3 / double(pairs.size()), yes, bench::peak_rss_mb());
  return 0;
}

// Runs this program again with `extra` arguments and waits for it: each road
// in a process of its own, so that its peak memory is its own (and started
// afresh rather than forked, since a forked child has no worker threads).
void in_child(char** argv, const std::vector<std::string>& extra) {
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<std::string> args = {argv[0], argv[1], argv[2], argv[3]};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> raw;
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv("/proc/self/exe", raw.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

// One embedding at a time on this thread, split into its parts.
int one_at_a_time(const std::string& model_path, const std::string& folder) {
  init_model_runtime();
  SharedSessionPool pool = build_session_pool(model_path);
  if (!pool) {
    std::fprintf(stderr, "cannot load %s\n", model_path.c_str());
    return 1;
  }
  // Processor time of this thread: on a loaded machine the wall time says
  // more about the neighbours than about the work. With one intra-op thread
  // the runtime runs the model on the calling thread.
  auto thread_seconds = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
  };
  const int count = 200;
  double decode = 0, input = 0, run = 0, wall = 0;
  for (int i = -10; i < count; ++i) {
    const std::string path = photo_path(folder, size_t(std::abs(i) * 7));
    const auto start = std::chrono::steady_clock::now();
    double t = thread_seconds();
    auto d = decode_image_by_extension(path);
    if (!d) return 1;
    const double dt = thread_seconds() - t;
    t = thread_seconds();
    const std::vector<float> in = embedding_input(d->image);
    const double it = thread_seconds() - t;
    t = thread_seconds();
    const auto out = nn::run_session(*pool, in, {1, 3, kEmbeddingInputSide, kEmbeddingInputSide});
    const double rt = thread_seconds() - t;
    if (!out) return 1;
    if (i >= 0) decode += dt, input += it, run += rt, wall += seconds_since(start);  // the first ten warm up
  }
  std::printf(
      "one embedding (%u session(s), %u intra-op thread(s)), processor time of this thread: decoding %.2f "
      "ms, input %.2f ms, model run %.2f ms, total %.2f ms (wall %.2f ms)\n",
      unsigned(pool->sessions.size()), pool->intra_op_threads, decode * 1e3 / count, input * 1e3 / count,
      run * 1e3 / count, (decode + input + run) * 1e3 / count, wall * 1e3 / count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <model.onnx> [photos | --one] [library folder]\n", argv[0]);
    return 2;
  }
  const std::string model_path = argv[1];
  const bool one = argc > 2 && std::string(argv[2]) == "--one";
  const size_t count = argc > 2 && !one ? std::strtoull(argv[2], nullptr, 10) : 10000;
  const std::string folder = argc > 3 ? argv[3]
                                      : std::string("/tmp/vallix-content-library-") +
                                            (distinct_library() ? "distinct-" : "") + std::to_string(count);
  if (argc <= 4) {
    // The parent: the library first, then each road in a process of its own.
    std::string count_text = std::to_string(count), folder_text = folder;
    char* args[] = {argv[0], argv[1], count_text.data(), folder_text.data(), nullptr};
    in_child(args, {"--library"});
    if (one) {
      in_child(args, {"--one"});
      return 0;
    }
    for (const char* road : {"0", "1", "2", "3"}) in_child(args, {"--road", road});
    in_child(args, {"--before"});
    return 0;
  }
  const std::string what = argv[4];
  if (!make_library(folder, count)) return 1;
  if (what == "--library") return 0;
  if (what == "--one") return one_at_a_time(model_path, folder);

  auto start = std::chrono::steady_clock::now();
  const std::vector<Record> records = library_records(folder, count);
  const std::vector<Shot> shots = plan(count, 1);
  const Planted common = plant(records, shots, 0.005);
  const Planted rare = plant(records, shots, 0.0005);
  const Road roads[] = {
      {"none", "without model", false, nullptr},
      {"common", "model, 0.5 % planted", true, &common},
      {"rare", "model, 0.05 % planted", true, &rare},
      {"own", "model's own embeddings", true, nullptr},
  };
  if (what == "--containment") return containment_only(records, model_path, folder);
  if (what == "--before") {
    plain_pair_cost(records, common, roads[1].name);
    plain_pair_cost(records, rare, roads[2].name);
    return 0;
  }
  const size_t road = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 0;
  if (road == 0)
    std::printf("%zu photos read and hashed in %.1f s; model %s; %u processors\n", records.size(), seconds_since(start),
                model_path.c_str(), unsigned(available_processors().value_or(0)));
  regroup_twice(records, model_path, roads[std::min<size_t>(road, 3)]);
  return 0;
}
