// The first regroup after a scan against the later ones, core side, pass by
// pass. Prints figures; checks only that every reply at a threshold is the
// same text.
//
//   first_regroup_bench <photo folder> [threshold] [models folder]
//
// Scans the folder (scan cache and previews in a new temporary folder unless
// XDG_CACHE_HOME is set), then regroups as the page does after a scan: with
// the photos, then without; then again with the photos, and at a second
// threshold. For each: the whole regroup, the pixel refinement within it,
// and writing the reply. A library comes from bench/make_scale_library.py.
// Without a models folder the regroup takes the road without the model.
// VALLIX_BENCH_REPLY=<file> keeps the first reply, to compare two builds.
// Each regroup prints group formation's steps and the page faults it took.
// The model's sessions are made beside the scan, as the scan command has
// them made; VALLIX_BENCH_NO_PREPARE=1 leaves them to the first regroup.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "bench_scan.h"
#include "core/dispose_later.h"
#include "core/memory_reuse.h"
#include "grouping/detail_loss.h"
#include "grouping/pixel_refinement.h"
#include "grouping/regroup_json.h"
#include "grouping/regroup_worker.h"
#include "grouping/similarity_session.h"
#include "scan/model_file_id.h"
#include "scan/scan_worker.h"

using namespace vallix;
using Clock = std::chrono::steady_clock;
using vallix::bench::seconds_since;

namespace {

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

struct Timed {
  double regroup = 0;
  double pixels = 0;
  double content = 0;                // the content pass (model road)
  double keeping = 0;                // writing the model road's kept caches
  ModelRoadTimes model;              // the worker's own steps after group formation
  GroupingTimes grouping;            // group formation's steps, wall
  GroupingTimes grouping_processor;  // and processor seconds of the whole process
  size_t pairs = 0;                  // pairs pixel refinement had no verdict for
  size_t pairs_tested = 0;           // of them, pairs whose sizes lie in the tested range
  double reply = 0;
  long faults = 0;  // minor page faults of the process during the regroup
  size_t groups = 0;
  std::string text;
};

Timed timed_regroup(AppHandle& app, uint32_t threshold, bool with_photos) {
  Timed timed;
  const RegroupPasses& standard = default_regroup_passes();
  RegroupPasses passes = standard;
  passes.pixels_pass = [&](const PixelsPassInput& input) {
    const auto candidates = pixel_candidates(input.considered, input.groups);
    for (const PixelPair& pair : uncached_pixel_pairs(input.considered, candidates, input.state.pixel_cache)) {
      const Photo& kept = input.considered[pair.kept].photo;
      const Photo& runner_up = input.considered[pair.runner_up].photo;
      ++timed.pairs;
      if (enlargement_ratio_tested(enlargement_ratio(kept.width, kept.height, runner_up.width, runner_up.height)))
        ++timed.pairs_tested;
    }
    const auto start = Clock::now();
    standard.pixels_pass(input);
    timed.pixels = seconds_since(start);
  };
  passes.times = &timed.model;
  passes.grouping_times = &timed.grouping;
  passes.grouping_processor_times = &timed.grouping_processor;
  if (standard.content_pass)
    passes.content_pass = [&](const ContentPassInput& input) {
      const auto start = Clock::now();
      standard.content_pass(input);
      timed.content = seconds_since(start);
    };
  if (standard.keep_model_results)
    passes.keep_model_results = [&](const ModelRoadResults& results) {
      const auto start = Clock::now();
      standard.keep_model_results(results);
      timed.keeping = seconds_since(start);
    };
  const long faults = minor_faults();
  const auto start = Clock::now();
  const RegroupResult result = regroup_worker(app, threshold, std::nullopt, with_photos, passes);
  timed.regroup = seconds_since(start);
  timed.faults = minor_faults() - faults;
  const auto writing = Clock::now();
  timed.text = regroup_result_json(result);
  timed.reply = seconds_since(writing);
  timed.groups = result.groups.size();
  return timed;
}

void print(const char* label, const Timed& t) {
  std::printf(
      "%-44s %6.2f s (pixel refinement %5.2f s: %zu new pairs, %zu of them in the tested size range), "
      "reply written in %4.2f s, %zu groups, %.1f MB, %ld page faults in the regroup\n",
      label, t.regroup, t.pixels, t.pairs, t.pairs_tested, t.reply, t.groups, static_cast<double>(t.text.size()) / 1e6,
      t.faults);
  std::printf(
      "%-44s model loading %.3f s, member embedding %.3f s, verification %.3f s, content pass %.3f s, "
      "caches kept %.3f s\n",
      "", t.model.loading, t.model.embedding, t.model.verification, t.content, t.keeping);
  const GroupingTimes& w = t.grouping;
  const GroupingTimes& p = t.grouping_processor;
  std::printf(
      "%-44s group formation, wall/processor s: digests %.3f/%.2f, raw pairs %.3f/%.2f, clusters %.3f/%.2f, "
      "turned %.3f/%.2f, suggestions %.3f/%.2f, order %.3f/%.2f, bad shots %.3f/%.2f\n",
      "", w.digests, p.digests, w.raw_pairs, p.raw_pairs, w.clusters, p.clusters, w.turned, p.turned, w.suggestions,
      p.suggestions, w.order, p.order, w.bad_shots, p.bad_shots);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_regroup_bench <photo folder> [threshold] [models folder]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const uint32_t threshold = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 28;
  const std::string resources = argc > 3 ? argv[3] : "";
  keep_scratch_memory();  // as the application does
  if (!bench::cache_home_or_fresh("first-regroup-bench")) return 1;
  std::printf("load average at the start: %s\n", load_average().c_str());

  bench::NoEvents events;
  AppHandle app(AppServices{nullptr, &events, resources});
  const bool prepare = std::getenv("VALLIX_BENCH_NO_PREPARE") == nullptr;
  if (prepare) prepare_similarity_model(app);
  const auto scanning = Clock::now();
  auto found = scan_worker(app, std::vector<std::string>{folder}, app.cancel.begin_scan());
  if (!found) {
    std::fprintf(stderr, "scan failed: %s\n", found.error().c_str());
    return 1;
  }
  // Whether the model file is there, not whether it loads: loading it here
  // would hide what the first regroup pays for it.
  const std::optional<std::string> model_file = similarity_model_file(app.resource_dir());
  std::printf("scan of %llu files: %.1f s (model file: %s; its sessions made %s)\n",
              static_cast<unsigned long long>(*found), seconds_since(scanning),
              model_file && std::filesystem::exists(*model_file) ? "yes" : "no",
              prepare ? "beside the scan" : "by the first regroup");
  // The page asks for the regroup a round trip after the scan's reply; by
  // then the scan's leftovers are freed and the heaps' free space given back.
  // VALLIX_BENCH_OVERLAP_FREEING=1 starts the first regroup while that runs.
  if (std::getenv("VALLIX_BENCH_OVERLAP_FREEING") == nullptr) {
    const auto disposing = Clock::now();
    wait_for_disposals();
    std::printf("scan's leftovers freed %.3f s after its reply\n", seconds_since(disposing));
  }

  const Timed first = timed_regroup(app, threshold, true);
  print("first regroup after the scan, with photos", first);
  print("then without photos (as the page asks next)", timed_regroup(app, threshold, false));
  const Timed again = timed_regroup(app, threshold, true);
  print("later regroup, with photos", again);
  print("later regroup at threshold + 4, without photos", timed_regroup(app, threshold + 4, false));
  std::printf("first and later reply the same: %s\n", first.text == again.text ? "yes" : "NO");
  // The first reply, for comparing two builds on the same library.
  if (const char* keep = std::getenv("VALLIX_BENCH_REPLY")) std::ofstream(keep) << first.text;
  std::printf("peak resident memory: %ld MB; load average at the end: %s\n", bench::peak_rss_mb(),
              load_average().c_str());
  return first.text == again.text ? 0 : 1;
}
