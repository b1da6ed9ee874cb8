/*
 * Joins the positions of records that belong together and builds a group from each set of two or
 * more. The passes work in turn on one shared DisjointSets, so a photo with a digest twin and a
 * RAW partner links both into a single group. Membership has to be final before the sets are
 * collected, since the keep suggestions and then the group order are worked out from whole groups.
 */
#include "grouping/group_photos.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/hash_combine.h"
#include "core/parallel_each.h"
#include "decoding/photo_extensions.h"
#include "grouping/bad_shots.h"
#include "grouping/dir_and_stem.h"
#include "grouping/disjoint_sets.h"
#include "grouping/equal_keys.h"
#include "grouping/hash_clusters.h"
#include "grouping/step_clock.h"
#include "grouping/suggest_keep.h"
#include "grouping/turned_matches.h"

namespace vallix {
namespace {

void join_exact_digests(const std::vector<Record>& records, DisjointSets& sets) {
  // A record without a digest gives no key, so two such records are not taken for duplicates of
  // each other.
  equal_key_sets(
      records.size(), [&](size_t i) { return records[i].sha ? &*records[i].sha : nullptr; },
      [](const std::string& sha) { return std::hash<std::string>{}(sha); },
      [&](const std::vector<size_t>& holders) {
        for (size_t k = 1; k < holders.size(); ++k) sets.unite(holders.front(), holders[k]);
      });
}

void join_raw_pairs(const std::vector<Record>& records, DisjointSets& sets) {
  // Lower-casing stems is the costly part; it is pure, so it runs in parallel.
  std::vector<std::optional<DirAndStem>> keys(records.size());
  parallel_ranges(records.size(), 256, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) keys[i] = dir_and_stem(records[i].photo.path);
  });
  // The key pointers lead into `keys`, which must stay alive and unchanged until this call
  // returns: keys are compared again during the sort and the walk over the sets.
  equal_key_sets(
      records.size(), [&](size_t i) { return keys[i] ? &*keys[i] : nullptr; },
      [](const DirAndStem& k) {
        return hash_combine(std::hash<std::string>{}(k.folder), std::hash<std::string>{}(k.stem));
      },
      [&](const std::vector<size_t>& same_stem) {
        const bool has_raw = std::any_of(same_stem.begin(), same_stem.end(),
                                         [&](size_t i) { return is_raw_extension(records[i].photo.path); });
        // Without a RAW file, a.jpg and a.png of one folder stay apart here; one RAW file of that
        // stem joins all three, whichever of them comes first.
        if (has_raw)
          for (size_t k = 1; k < same_stem.size(); ++k) sets.unite(same_stem.front(), same_stem[k]);
      });
}

// The sets of two or more, each in increasing order, ordered by their lowest member.
std::vector<std::vector<size_t>> collect_sets(DisjointSets& sets) {
  const size_t n = sets.size();
  constexpr size_t kUnseen = static_cast<size_t>(-1);
  std::vector<size_t> slot_of_root(n, kUnseen);
  std::vector<std::vector<size_t>> all;
  // Walking the positions upwards gives both promised orders without a sort. With sets {0,3},
  // {1,4} and 2 alone, positions 0, 1 and 2 open slots 0, 1 and 2, then 3 and 4 go to slots 0 and
  // 1; the lone 2 is dropped below.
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

}  // namespace

RegroupResult group_photos(const std::vector<Record>& records, uint32_t threshold, bool with_photos,
                           GroupingTimes* times, GroupingTimes* processor_times) {
  RegroupResult result;
  result.total_files = records.size();
  StepClock<GroupingTimes> clock(times, processor_times);

  DisjointSets sets(records.size());
  join_exact_digests(records, sets);
  clock.mark(&GroupingTimes::digests);
  join_raw_pairs(records, sets);
  clock.mark(&GroupingTimes::raw_pairs);
  const HashTable table = hash_table(records);
  // The claims are kept apart from `sets` until the turned pass, because a member may still leave
  // its cluster there and a union already made would hold it in.
  const ClusterClaims claims = hash_clusters(table, threshold);
  clock.mark(&GroupingTimes::clusters);
  join_clusters_and_turned(records, table, claims, threshold, sets);
  clock.mark(&GroupingTimes::turned);

  std::vector<std::vector<size_t>> members = collect_sets(sets);
  result.groups.resize(members.size());
  parallel_ranges(members.size(), 8, [&](size_t begin, size_t end) {
    // Each g has its own slot in the resized vector, so the ranges need no lock. The member list
    // is moved out and must not be read afterwards.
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
