#include "grouping/group_photos.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/hash_combine.h"
#include "core/parallel_each.h"
#include "grouping/bad_shots.h"
#include "grouping/dir_and_stem.h"
#include "grouping/disjoint_sets.h"
#include "grouping/hash_distance.h"
#include "grouping/hash_search.h"
#include "grouping/suggest_keep.h"
#include "decoding/photo_extensions.h"

namespace vallix {
namespace {

void join_exact_digests(const std::vector<Record>& records, DisjointSets& sets) {
  std::unordered_map<std::string_view, size_t> first_holder;
  first_holder.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    if (!records[i].sha) continue;
    const auto [it, inserted] = first_holder.try_emplace(*records[i].sha, i);
    if (!inserted) sets.unite(it->second, i);
  }
}

struct StemKeyHash {
  size_t operator()(const DirAndStem& k) const noexcept {
    return hash_combine(std::hash<std::string>{}(k.folder), std::hash<std::string>{}(k.stem));
  }
};

void join_raw_pairs(const std::vector<Record>& records, DisjointSets& sets) {
  // Lower-casing stems is the costly part; it is pure, so it runs in parallel.
  std::vector<std::optional<DirAndStem>> keys(records.size());
  parallel_ranges(records.size(), 256, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) keys[i] = dir_and_stem(records[i].photo.path);
  });
  struct Members {
    std::vector<size_t> positions;
    bool has_raw = false;
  };
  std::unordered_map<DirAndStem, Members, StemKeyHash> by_stem;
  by_stem.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    if (!keys[i]) continue;
    Members& m = by_stem[std::move(*keys[i])];
    m.positions.push_back(i);
    m.has_raw = m.has_raw || is_raw_extension(records[i].photo.path);
  }
  for (const auto& [key, m] : by_stem)
    if (m.has_raw)
      for (size_t k = 1; k < m.positions.size(); ++k) sets.unite(m.positions.front(), m.positions[k]);
}

// Rows of the hash table: the photos that have a hash and are no videos, in
// input order.
struct HashTable {
  HashColumns hashes;
  std::vector<size_t> position;
};

HashTable hash_table(const std::vector<Record>& records) {
  HashTable t;
  t.hashes.reserve(records.size());
  t.position.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    if (!records[i].phash || records[i].photo.video) continue;
    t.hashes.push(*records[i].phash);
    t.position.push_back(i);
  }
  return t;
}

// For every query q in [0, count): the first row in [0, end) of `rows` within
// `threshold` of one of q's hashes that `accept(q, row)` lets through, or
// `end`. Rows are taken in tiles that stay in the core's cache while a batch
// of queries runs over them; the queries are spread over the worker pool.
template <class QueryHashes, class Accept>
std::vector<size_t> first_matches(const HashColumns& rows, size_t end, size_t count, uint32_t threshold,
                                  const QueryHashes& hashes_of, const Accept& accept) {
  constexpr size_t kTile = 4096;  // 64 KiB of hash words
  std::vector<size_t> found(count, end);
  parallel_ranges(count, 16, [&](size_t q_begin, size_t q_end) {
    size_t open = q_end - q_begin;
    std::vector<bool> done(q_end - q_begin, false);
    for (size_t tile = 0; tile < end && open > 0; tile += kTile) {
      const size_t tile_end = std::min(end, tile + kTile);
      for (size_t q = q_begin; q < q_end; ++q) {
        if (done[q - q_begin]) continue;
        const auto hashes = hashes_of(q);
        for (size_t r = tile; (r = first_within(rows, r, tile_end, hashes, threshold)) < tile_end; ++r) {
          if (!accept(q, r)) continue;
          found[q] = r;
          done[q - q_begin] = true;
          --open;
          break;
        }
      }
    }
  });
  return found;
}

// Pass 3. A photo is claimed by the first leader before it within the
// threshold, and leads when no earlier leader claims it. Worked in blocks:
// the rows of a block look for their leader among the leaders of earlier
// blocks in parallel; then, in order, the rows left over look among the
// block's own new leaders or become leaders themselves. The sets are those of
// walking the photos one by one.
void join_hash_clusters(const HashTable& table, uint32_t threshold, DisjointSets& sets) {
  constexpr size_t kBlock = 1024;
  HashColumns leaders;
  std::vector<size_t> leader_position;
  const size_t n = table.hashes.size();
  for (size_t begin = 0; begin < n; begin += kBlock) {
    const size_t end = std::min(n, begin + kBlock);
    const size_t earlier = leaders.size();
    std::vector<size_t> found(end - begin, earlier);
    if (earlier > 0) {
      found = first_matches(
          leaders, earlier, end - begin, threshold,
          [&](size_t q) { return std::array<u128, 1>{table.hashes.at(begin + q)}; },
          [](size_t, size_t) { return true; });
    }
    for (size_t row = begin; row < end; ++row) {
      const std::array<u128, 1> hash{table.hashes.at(row)};
      size_t leader = found[row - begin];
      if (leader == earlier) leader = first_within(leaders, earlier, leaders.size(), hash, threshold);
      if (leader < leaders.size()) {
        sets.unite(leader_position[leader], table.position[row]);
      } else {
        leaders.push(hash[0]);
        leader_position.push_back(table.position[row]);
      }
    }
  }
}

// For every query q in [0, count): the row in [0, end) of `rows` nearest to
// one of q's hashes (the smallest distance over them; of equal distances the
// earliest row) within `threshold`, that `accept(q, row)` lets through; `end`
// when there is none. Each query walks the rows once: after a hit, the search
// goes on from the next row for hashes strictly closer than the hit.
template <class QueryHashes, class Accept>
std::vector<size_t> nearest_matches(const HashColumns& rows, size_t end, size_t count, uint32_t threshold,
                                    const QueryHashes& hashes_of, const Accept& accept) {
  std::vector<size_t> found(count, end);
  parallel_ranges(count, 16, [&](size_t q_begin, size_t q_end) {
    for (size_t q = q_begin; q < q_end; ++q) {
      const auto hashes = hashes_of(q);
      uint32_t limit = threshold;
      for (size_t r = 0; (r = first_within(rows, r, end, hashes, limit)) < end; ++r) {
        if (!accept(q, r)) continue;
        uint32_t distance = 128;
        for (u128 h : hashes) distance = std::min(distance, hash_distance(rows.at(r), h));
        found[q] = r;
        if (distance == 0) break;
        limit = distance - 1;
      }
    }
  });
  return found;
}

// Pass 4: photos still alone whose turned hashes match another photo. Each
// pairs with its nearest match, never merely the first within the threshold:
// at a loose threshold an unrelated photo early in the list lies within reach
// of a turned copy as well, and pairing with it loses the copy's original
// (verification then measures the copy against that set's keeper, from which
// it is often too far, and leaves the copy in no group at all).
void join_turned(const std::vector<Record>& records, const HashTable& table, uint32_t threshold,
                 DisjointSets& sets) {
  std::vector<uint32_t> set_size(records.size(), 0);
  for (size_t i = 0; i < records.size(); ++i) ++set_size[sets.find(i)];

  std::vector<size_t> candidates;
  for (size_t i = 0; i < records.size(); ++i)
    if (!records[i].photo.video && records[i].turned && set_size[sets.find(i)] == 1) candidates.push_back(i);
  if (candidates.empty() || table.hashes.size() == 0) return;

  const size_t none = table.hashes.size();
  const std::vector<size_t> match = nearest_matches(
      table.hashes, none, candidates.size(), threshold,
      [&](size_t q) { return std::span<const u128>(*records[candidates[q]].turned); },
      [&](size_t q, size_t row) { return table.position[row] != candidates[q]; });

  for (size_t q = 0; q < candidates.size(); ++q) {
    if (match[q] == none) continue;
    const size_t t = candidates[q], other = table.position[match[q]];
    const size_t rt = sets.find(t);
    if (set_size[rt] != 1) continue;  // an earlier pair took this photo in
    const size_t ro = sets.find(other);
    const size_t root = sets.unite(t, other);
    set_size[root] = 1 + (ro != rt ? set_size[ro] : 0);
  }
}

// The sets of two or more, each in increasing order, ordered by their lowest member.
std::vector<std::vector<size_t>> collect_sets(DisjointSets& sets) {
  const size_t n = sets.size();
  constexpr size_t kUnseen = static_cast<size_t>(-1);
  std::vector<size_t> slot_of_root(n, kUnseen);
  std::vector<std::vector<size_t>> all;
  for (size_t i = 0; i < n; ++i) {
    const size_t root = sets.find(i);
    if (slot_of_root[root] == kUnseen) {
      slot_of_root[root] = all.size();
      all.emplace_back();
    }
    all[slot_of_root[root]].push_back(i);
  }
  std::vector<std::vector<size_t>> groups;
  for (auto& members : all)
    if (members.size() >= 2) groups.push_back(std::move(members));
  return groups;
}

// Adds the seconds since the last mark to a step's time, when times are kept.
class StepClock {
 public:
  explicit StepClock(GroupingTimes* times) : times_(times), last_(std::chrono::steady_clock::now()) {}
  void mark(double GroupingTimes::*step) {
    if (!times_) return;
    const auto now = std::chrono::steady_clock::now();
    times_->*step += std::chrono::duration<double>(now - last_).count();
    last_ = now;
  }

 private:
  GroupingTimes* times_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace

RegroupResult group_photos(const std::vector<Record>& records, uint32_t threshold, bool with_photos,
                           GroupingTimes* times) {
  RegroupResult result;
  result.total_files = records.size();
  StepClock clock(times);

  DisjointSets sets(records.size());
  join_exact_digests(records, sets);
  clock.mark(&GroupingTimes::digests);
  join_raw_pairs(records, sets);
  clock.mark(&GroupingTimes::raw_pairs);
  const HashTable table = hash_table(records);
  join_hash_clusters(table, threshold, sets);
  clock.mark(&GroupingTimes::clusters);
  join_turned(records, table, threshold, sets);
  clock.mark(&GroupingTimes::turned);

  std::vector<std::vector<size_t>> members = collect_sets(sets);
  result.groups.resize(members.size());
  parallel_ranges(members.size(), 8, [&](size_t begin, size_t end) {
    for (size_t g = begin; g < end; ++g) result.groups[g] = suggest_keep(records, std::move(members[g]));
  });
  clock.mark(&GroupingTimes::suggestions);
  result.reclaimable_bytes = order_groups(result.groups, records);
  clock.mark(&GroupingTimes::order);

  if (with_photos) result.photos = judge_bad_shots(records);
  clock.mark(&GroupingTimes::bad_shots);
  return result;
}

}  // namespace vallix
