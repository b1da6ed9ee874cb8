#include "grouping/suggest_keep.h"

#include <algorithm>
#include <optional>

#include "grouping/copy_name.h"
#include "grouping/dir_and_stem.h"
#include "grouping/hash_distance.h"
#include "grouping/keep_order.h"
#include "grouping/turned_members.h"
#include "decoding/photo_extensions.h"

namespace vallix {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

bool all_same_digest(const std::vector<Record>& records, const std::vector<size_t>& members) {
  const auto& first = records[members.front()].sha;
  if (!first) return false;
  return std::all_of(members.begin(), members.end(), [&](size_t m) { return records[m].sha == first; });
}

bool one_stem_with_raw(const std::vector<Record>& records, const std::vector<size_t>& members) {
  // The RAW test is cheap; the lower-cased stems are only worked out when a
  // RAW member makes a pair possible.
  if (std::none_of(members.begin(), members.end(),
                   [&](size_t m) { return is_raw_extension(records[m].photo.path); }))
    return false;
  const auto first = dir_and_stem(records[members.front()].photo.path);
  if (!first) return false;
  for (size_t i = 1; i < members.size(); ++i)
    if (dir_and_stem(records[members[i]].photo.path) != first) return false;
  return true;
}

uint32_t farthest_distance(const std::vector<Record>& records, const std::vector<size_t>& members, size_t kept,
                           bool* any) {
  const u128 k = *records[members[kept]].phash;
  uint32_t farthest = 0;
  *any = false;
  for (size_t i = 0; i < members.size(); ++i) {
    const Record& m = records[members[i]];
    if (i == kept || !m.phash) continue;
    uint32_t d = hash_distance(*m.phash, k);
    if (m.turned)
      for (u128 t : *m.turned) d = std::min(d, hash_distance(t, k));
    farthest = std::max(farthest, d);
    *any = true;
  }
  return farthest;
}

std::optional<std::string_view> reason_for(const Photo& kept, const Photo& runner_up) {
  const int runner_vs_kept = keep_compare(runner_up, kept);
  // The runner-up can only outrank the kept photo by being a copy name; a
  // reason naming the criterion it wins on would point the wrong way.
  if (runner_vs_kept > 0) return kReasonCopy;
  if (runner_vs_kept == 0 && is_copy_name(runner_up.path, kept.path)) return kReasonCopy;
  switch (first_keep_difference(kept, runner_up)) {
    case KeepCriterion::library: return kReasonLibrary;
    case KeepCriterion::raw: return kReasonRaw;
    case KeepCriterion::pixels: return kReasonPixels;
    case KeepCriterion::sharpness: return kReasonSharp;
    case KeepCriterion::taken: return kReasonRecent;
    case KeepCriterion::none: break;
  }
  return std::nullopt;
}

}  // namespace

uint32_t similarity_from_distance(uint32_t distance) { return ((128 - std::min(distance, 128u)) * 100) >> 7; }

namespace {

// kept_position and runner_up_position with the members' votes, which
// suggest_keep counts once for both.
size_t kept_position_by(const std::vector<Record>& records, const std::vector<size_t>& members,
                        const std::vector<bool>& copies, TurnedMembers& turns) {
  // The member with the shortest stem is never a copy name, so one is found.
  const size_t best = best_to_keep(records, members, [&](size_t i) { return copies[i]; });
  const auto walk = [&](const auto& visit) { walk_keep_order(records, members, visit); };
  return keep_upright(
      best, walk, [&](size_t i) { return copies[i]; }, [&](size_t i) { return turns.votes(i); });
}

size_t runner_up_position_by(const std::vector<Record>& records, const std::vector<size_t>& members, size_t kept,
                             TurnedMembers& turns) {
  const size_t runner_up = best_to_keep(records, members, [&](size_t i) { return i == kept; });
  if (runner_up == kNone) return runner_up;
  // A turned copy says nothing about why the kept photo won (it may outrank
  // it, passed over for being turned), and pixel refinement must not make it
  // the suggestion: the best of the members that are not turned stands in.
  if (!turns.turned(runner_up)) return runner_up;
  size_t found = runner_up, asked = 0;
  walk_keep_order(records, members, [&](size_t i) {
    if (i == kept) return false;
    if (!turns.turned(i)) {
      found = i;
      return true;
    }
    return ++asked == kUprightCandidates;
  });
  return found;
}

}  // namespace

size_t kept_position(const std::vector<Record>& records, const std::vector<size_t>& members,
                     const std::vector<bool>& copies) {
  TurnedMembers turns(records, members);
  return kept_position_by(records, members, copies, turns);
}

size_t runner_up_position(const std::vector<Record>& records, const std::vector<size_t>& members, size_t kept) {
  TurnedMembers turns(records, members);
  return runner_up_position_by(records, members, kept, turns);
}

PhotoGroup suggest_keep(const std::vector<Record>& records, std::vector<size_t> members) {
  PhotoGroup group;
  const bool exact = all_same_digest(records, members);

  TurnedMembers turns(records, members);
  const size_t kept = kept_position_by(records, members, copy_name_flags(records, members), turns);
  group.suggested = kept;

  if (exact) {
    group.similarity = 100;
  } else if (records[members[kept]].phash) {
    bool any = false;
    const uint32_t d = farthest_distance(records, members, kept, &any);
    group.similarity = any ? similarity_from_distance(d) : 100;
  } else {
    group.similarity = 100;
  }

  const size_t runner_up = runner_up_position_by(records, members, kept, turns);
  if (runner_up != kNone) group.reason = reason_for(records[members[kept]].photo, records[members[runner_up]].photo);

  group.kind = one_stem_with_raw(records, members) ? kKindPair : exact ? kKindExact : kKindSimilar;
  group.indices = std::move(members);
  return group;
}

}  // namespace vallix
