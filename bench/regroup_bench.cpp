// Regroup benchmark: group formation, verification, group order and the JSON
// reply over synthetic collections of 10,000, 50,000 and 100,000 photos, with
// 2 and 8 worker threads (the largest also at thresholds 10 and 48); then one
// group of 5,000 alike photos (many of them copy names) at threshold 128.
//
//   regroup_bench [--sizes 10000,50000,100000] [--threads 2,8] [--crowded | --only-crowded]
//                 [--save DIR | --check DIR] [--hashes-only] [--every-threshold]
//
// Synthetic collections: 60% of the photos in clusters (a random centre with a
// few bits flipped), the rest with random hashes; every photo has turned
// hashes, a few of them matching a cluster; 5% exact copies; 5% RAW files with
// a JPEG of the same stem beside them.
//
// Crowded collections (--crowded): the hashes of crops of real pictures (see
// crowded_hashes.h), which lie much nearer each other than random ones, in
// families of one to eight shots and copies, some with a turned copy; exact
// copies and RAW pairs as above.
//
// --save writes every reply (after formation, and after verification and
// order) to DIR; --check compares every reply with the one saved there and
// says whether they are byte for byte the same, so that a faster grouping can
// be shown to give the very same answers. --hashes-only makes the crowded
// hashes for the sizes and stops (so that a measured run reads them back and
// its peak memory is the grouping's own). --every-threshold runs thresholds
// 10 and 48 and the run with photos at every size, not only at 100,000.
#include <tbb/global_control.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "crowded_hashes.h"
#include "grouping/group_photos.h"
#include "grouping/hash_search.h"
#include "grouping/regroup_json.h"
#include "grouping/verify_groups.h"

using namespace vallix;

namespace {

u128 random_hash(std::mt19937_64& rng) { return (static_cast<u128>(rng()) << 64) | rng(); }

u128 near(std::mt19937_64& rng, u128 centre, unsigned max_bits) {
  const unsigned bits = static_cast<unsigned>(rng() % (max_bits + 1));
  for (unsigned i = 0; i < bits; ++i) centre ^= u128{1} << (rng() % 128);
  return centre;
}

Record photo(const std::string& path, std::mt19937_64& rng) {
  Record r;
  r.photo.path = path;
  r.photo.name = path.substr(path.rfind('/') + 1);
  r.photo.preview = path;
  r.photo.thumb = "/cache/previews/" + r.photo.name + ".jpg";
  r.photo.size = 1'000'000 + rng() % 5'000'000;
  r.photo.width = 4000;
  r.photo.height = 3000;
  r.photo.taken = 1'700'000'000 + static_cast<int64_t>(rng() % 10'000'000);
  r.photo.blur = static_cast<double>(rng() % 1000);
  return r;
}

// Appends `r`, and behind it now and then its RAW partner's JPEG of the same
// stem and an exact copy, up to `n` records.
void push_with_companions(std::vector<Record>& records, Record r, bool raw, size_t i, size_t n, std::mt19937_64& rng) {
  records.push_back(r);
  if (raw && records.size() < n) {
    Record jpeg = photo("/home/u/Pictures/" + std::to_string(i / 500) + "/IMG_" + std::to_string(i) + ".JPG", rng);
    jpeg.phash = near(rng, *r.phash, 3);
    jpeg.turned = r.turned;
    records.push_back(jpeg);
  }
  if (rng() % 20 == 0 && records.size() < n) {
    Record copy = records.back();
    copy.photo.path = copy.photo.path.substr(0, copy.photo.path.rfind('.')) + " (1).jpg";
    copy.sha = std::string(64, 'a') + std::to_string(i);
    records.back().sha = copy.sha;
    records.push_back(copy);
  }
}

Record numbered_photo(size_t i, bool raw, std::mt19937_64& rng) {
  Record r =
      photo("/home/u/Pictures/" + std::to_string(i / 500) + "/IMG_" + std::to_string(i) + (raw ? ".CR2" : ".jpg"), rng);
  if (raw) r.photo.kind = "CR2";
  return r;
}

std::vector<Record> collection(size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<u128> centres(n / 25 + 1);
  for (u128& c : centres) c = random_hash(rng);
  std::vector<Record> records;
  records.reserve(n);
  while (records.size() < n) {
    const size_t i = records.size();
    const bool raw = rng() % 20 == 0;
    Record r = numbered_photo(i, raw, rng);
    const bool clustered = rng() % 10 < 6;
    r.phash = clustered ? near(rng, centres[rng() % centres.size()], 6) : random_hash(rng);
    r.turned = std::array<u128, 3>{random_hash(rng), random_hash(rng), random_hash(rng)};
    if (rng() % 50 == 0) (*r.turned)[0] = near(rng, centres[rng() % centres.size()], 4);
    push_with_companions(records, std::move(r), raw, i, n, rng);
  }
  return records;
}

std::array<u128, 3> near3(std::mt19937_64& rng, const std::array<u128, 3>& hashes, unsigned max_bits) {
  return {near(rng, hashes[0], max_bits), near(rng, hashes[1], max_bits), near(rng, hashes[2], max_bits)};
}

// Families of one to eight photos around crops of real pictures: the first
// another shot of the crop (up to 8 bits off), the rest copies of it (up to 4
// bits off); one family in fifty also holds a copy turned a quarter turn,
// whose turned hashes are the first shot's further turns and its own hash.
std::vector<Record> crowded_collection(size_t n, uint64_t seed) {
  const std::vector<bench::CrowdedHash> crops = bench::crowded_hashes(n / 4 + 1);
  std::mt19937_64 rng(seed);
  std::vector<Record> records;
  records.reserve(n);
  while (records.size() < n) {
    const bench::CrowdedHash& crop = crops[rng() % crops.size()];
    const u128 shot = near(rng, crop.hash, 8);
    const std::array<u128, 3> shot_turned = near3(rng, crop.turned, 8);
    const size_t family = rng() % 2 ? 1 : 2 + rng() % 7;
    for (size_t k = 0; k < family && records.size() < n; ++k) {
      const size_t i = records.size();
      const bool raw = rng() % 20 == 0;
      Record r = numbered_photo(i, raw, rng);
      r.phash = k == 0 ? shot : near(rng, shot, 4);
      r.turned = k == 0 ? shot_turned : near3(rng, shot_turned, 4);
      push_with_companions(records, std::move(r), raw, i, n, rng);
    }
    if (rng() % 50 == 0 && records.size() < n) {
      Record r = numbered_photo(records.size(), false, rng);
      r.phash = near(rng, shot_turned[0], 2);
      r.turned = std::array<u128, 3>{near(rng, shot_turned[1], 2), near(rng, shot_turned[2], 2), near(rng, shot, 2)};
      records.push_back(std::move(r));
    }
  }
  return records;
}

// CPU seconds of the whole process (all threads): on a busy machine the wall
// time of the parallel passes says little, their CPU time divided by the
// thread count says what an idle machine would take.
double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

using vallix::bench::seconds_since;

// Where replies are saved or checked (--save, --check).
struct Replies {
  enum class Mode { none, save, check } mode = Mode::none;
  std::string folder;
  bool all_same = true;

  // "saved", "same" or "DIFFERENT" for the reply named `name`; "" without --save or --check.
  std::string keep(const std::string& name, const std::string& json) {
    const std::string path = folder + "/" + name + ".json";
    if (mode == Mode::save) {
      std::ofstream(path, std::ios::binary) << json;
      return "saved";
    }
    if (mode == Mode::check) {
      std::ifstream in(path, std::ios::binary);
      const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      const bool same = in.is_open() && saved == json;
      all_same = all_same && same;
      return same ? "same" : "DIFFERENT";
    }
    return "";
  }
};

Replies replies;

void run(const std::string& collection, const std::vector<Record>& records, uint32_t threshold, bool with_photos,
         size_t threads) {
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  GroupingTimes t, cpu;
  const double cpu_start = cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  RegroupResult result = group_photos(records, threshold, with_photos, &t, &cpu);
  const double formation = seconds_since(start);
  const double formation_cpu = cpu_seconds() - cpu_start;
  const std::string name = collection + "-" + std::to_string(records.size()) + "-t" + std::to_string(threshold) +
                           (with_photos ? "-photos" : "");
  const std::string formed = replies.keep(name + "-formed", regroup_result_json(result));

  auto step = std::chrono::steady_clock::now();
  const double verification_cpu_start = cpu_seconds();
  const EmbeddingCache none;
  result.groups = verify_groups_on_pool(records, none, std::move(result.groups), threshold, no_turned_embeddings());
  const double verification = seconds_since(step);
  const double verification_cpu = cpu_seconds() - verification_cpu_start;
  step = std::chrono::steady_clock::now();
  result.reclaimable_bytes = order_groups(result.groups, records);
  const double order = seconds_since(step);
  step = std::chrono::steady_clock::now();
  const std::string json = regroup_result_json(result);
  const double reply = seconds_since(step);
  const std::string verified = replies.keep(name, json);
  const double total = seconds_since(start);
  const double total_cpu = cpu_seconds() - cpu_start;

  // Each pass as wall / processor seconds.
  std::printf(
      "%-9s %7zu photos  threshold %3u  %s  %zu threads: total %.2f s, %.1f CPU s, peak %ld MB; group_photos %.3f s, "
      "%.1f CPU s (digests %.3f/%.2f, raw pairs %.3f/%.2f, clusters %.3f/%.2f, turned %.3f/%.2f, suggestions "
      "%.3f/%.2f, order %.3f/%.2f, bad shots %.3f/%.2f); verify %.3f/%.2f s; order %.3f s; json %.3f s (%.1f MB); "
      "%zu groups%s%s\n",
      collection.c_str(), records.size(), threshold, with_photos ? "with photos" : "groups only", threads, total,
      total_cpu, bench::peak_rss_mb(), formation, formation_cpu, t.digests, cpu.digests, t.raw_pairs, cpu.raw_pairs,
      t.clusters, cpu.clusters, t.turned, cpu.turned, t.suggestions, cpu.suggestions, t.order, cpu.order, t.bad_shots,
      cpu.bad_shots, verification, verification_cpu, order, reply, static_cast<double>(json.size()) / 1e6,
      result.groups.size(), formed.empty() ? "" : ("; formed " + formed).c_str(),
      verified.empty() ? "" : (", verified " + verified).c_str());
  std::fflush(stdout);
}

// One set of 5,000: every hash within 128 of every other, most names copy
// names of a few originals.
void large_group(size_t threads) {
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  std::mt19937_64 rng(9);
  std::vector<Record> records;
  for (size_t i = 0; i < 5000; ++i) {
    const std::string stem = "IMG_" + std::to_string(i % 10);
    Record r = photo("/p/" + (i < 10 ? stem : stem + " (" + std::to_string(i) + ")") + ".jpg", rng);
    r.phash = random_hash(rng);
    r.turned = std::array<u128, 3>{random_hash(rng), random_hash(rng), random_hash(rng)};
    records.push_back(r);
  }
  const auto start = std::chrono::steady_clock::now();
  RegroupResult result = group_photos(records, 128, true);
  const double formation = seconds_since(start);
  const auto step = std::chrono::steady_clock::now();
  const EmbeddingCache none;
  result.groups = verify_groups_on_pool(records, none, std::move(result.groups), 128, no_turned_embeddings());
  result.reclaimable_bytes = order_groups(result.groups, records);
  const std::string json = regroup_result_json(result);
  const std::string verified = replies.keep("large-group-5000-t128", json);
  std::printf(
      "5,000-member group at threshold 128, %zu threads: group_photos %.3f s, verify+order+json %.3f s, "
      "total %.3f s (%zu group)%s%s\n",
      threads, formation, seconds_since(step), seconds_since(start), result.groups.size(), verified.empty() ? "" : ", ",
      verified.c_str());
}

std::vector<size_t> numbers(const char* list) {
  std::vector<size_t> out;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) out.push_back(std::stoul(item));
  return out;
}

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--sizes 10000,50000,100000] [--threads 2,8] [--crowded | --only-crowded] "
               "[--save DIR | --check DIR] [--hashes-only] [--every-threshold]\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> sizes{10'000, 50'000, 100'000}, thread_counts{2, 8};
  bool synthetic = true, crowded = false, hashes_only = false, every_threshold = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    if (option == "--sizes" && has_value) {
      sizes = numbers(argv[++i]);
    } else if (option == "--threads" && has_value) {
      thread_counts = numbers(argv[++i]);
    } else if (option == "--crowded") {
      crowded = true;
    } else if (option == "--every-threshold") {
      every_threshold = true;
    } else if (option == "--hashes-only") {
      hashes_only = true;
    } else if (option == "--only-crowded") {
      crowded = true;
      synthetic = false;
    } else if ((option == "--save" || option == "--check") && has_value) {
      replies.mode = option == "--save" ? Replies::Mode::save : Replies::Mode::check;
      replies.folder = argv[++i];
      if (replies.mode == Replies::Mode::save) std::filesystem::create_directories(replies.folder);
    } else {
      return usage(argv[0]);
    }
  }
  if (hashes_only) {
    for (size_t n : sizes) crowded_collection(n, n);
    return 0;
  }
  std::printf("hash search variant: %s\n", hash_search_variant_name(hash_search_variant()));
  const auto run_all = [&](const char* name, const std::vector<Record>& records) {
    for (size_t threads : thread_counts) {
      run(name, records, 28, false, threads);
      if (every_threshold || records.size() == 100'000) {
        run(name, records, 10, false, threads);
        run(name, records, 48, false, threads);
        run(name, records, 28, true, threads);
      }
    }
  };
  for (size_t n : sizes) {
    if (synthetic) run_all("synthetic", collection(n, n));
    if (crowded) run_all("crowded", crowded_collection(n, n));
  }
  if (synthetic)
    for (size_t threads : thread_counts) large_group(threads);
  if (replies.mode == Replies::Mode::check)
    std::printf("replies: %s\n", replies.all_same ? "all the same as saved" : "SOME DIFFERENT");
  return replies.all_same ? 0 : 1;
}
