// Regroup benchmark: group formation, verification, group order and the JSON
// reply over synthetic collections of 10,000, 50,000 and 100,000 photos, with
// 2 and 8 worker threads (the largest also at thresholds 10 and 48); then one group of 5,000 alike photos (many of them
// copy names) at threshold 128.
//
// Collections: 60% of the photos in clusters (a random centre with a few bits
// flipped), the rest with random hashes; every photo has turned hashes, a few
// of them matching a cluster; 5% exact copies; 5% RAW files with a JPEG of
// the same stem beside them.
#include <tbb/global_control.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_figures.h"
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

std::vector<Record> collection(size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<u128> centres(n / 25 + 1);
  for (u128& c : centres) c = random_hash(rng);
  std::vector<Record> records;
  records.reserve(n);
  while (records.size() < n) {
    const size_t i = records.size();
    const bool raw = rng() % 20 == 0;
    Record r = photo("/home/u/Pictures/" + std::to_string(i / 500) + "/IMG_" + std::to_string(i) +
                         (raw ? ".CR2" : ".jpg"),
                     rng);
    if (raw) r.photo.kind = "CR2";
    const bool clustered = rng() % 10 < 6;
    r.phash = clustered ? near(rng, centres[rng() % centres.size()], 6) : random_hash(rng);
    r.turned = std::array<u128, 3>{random_hash(rng), random_hash(rng), random_hash(rng)};
    if (rng() % 50 == 0) (*r.turned)[0] = near(rng, centres[rng() % centres.size()], 4);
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

void run(const std::vector<Record>& records, uint32_t threshold, bool with_photos, size_t threads) {
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  GroupingTimes t;
  const double cpu_start = cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  RegroupResult result = group_photos(records, threshold, with_photos, &t);
  const double formation = seconds_since(start);
  const double formation_cpu = cpu_seconds() - cpu_start;

  auto step = std::chrono::steady_clock::now();
  const EmbeddingCache none;
  result.groups = verify_groups(records, none, std::move(result.groups), threshold, no_turned_embeddings());
  const double verification = seconds_since(step);
  step = std::chrono::steady_clock::now();
  result.reclaimable_bytes = order_groups(result.groups, records);
  const double order = seconds_since(step);
  step = std::chrono::steady_clock::now();
  const std::string json = regroup_result_json(result);
  const double reply = seconds_since(step);

  std::printf(
      "%7zu photos  threshold %3u  %s  %zu threads: group_photos %.3f s, %.1f CPU s (digests %.3f, raw pairs %.3f, "
      "clusters %.3f, turned %.3f, suggestions %.3f, order %.3f, bad shots %.3f); verify %.3f s; "
      "order %.3f s; json %.3f s (%.1f MB); %zu groups\n",
      records.size(), threshold, with_photos ? "with photos" : "groups only", threads, formation, formation_cpu,
      t.digests,
      t.raw_pairs, t.clusters, t.turned, t.suggestions, t.order, t.bad_shots, verification, order, reply,
      static_cast<double>(json.size()) / 1e6, result.groups.size());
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
  result.groups = verify_groups(records, none, std::move(result.groups), 128, no_turned_embeddings());
  result.reclaimable_bytes = order_groups(result.groups, records);
  const std::string json = regroup_result_json(result);
  std::printf("5,000-member group at threshold 128, %zu threads: group_photos %.3f s, verify+order+json %.3f s, "
              "total %.3f s (%zu group)\n",
              threads, formation, seconds_since(step), seconds_since(start), result.groups.size());
}

}  // namespace

int main() {
  std::printf("hash search variant: %s\n", hash_search_variant_name(hash_search_variant()));
  for (size_t n : {10'000, 50'000, 100'000}) {
    const std::vector<Record> records = collection(n, n);
    for (size_t threads : {2, 8}) {
      run(records, 28, false, threads);
      if (n == 100'000) {
        run(records, 10, false, threads);
        run(records, 48, false, threads);
        run(records, 28, true, threads);
      }
    }
  }
  for (size_t threads : {2, 8}) large_group(threads);
}
