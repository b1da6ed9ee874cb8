#include "grouping/turned_members.h"

#include <algorithm>

#include "grouping/hash_distance.h"

namespace vallix {
namespace {

// The closest distance between a's hash and b's taken through a turn of
// either photo; 129 (beyond any distance) when neither has turned hashes.
uint32_t turned_distance(const Record& a, const Record& b) {
  uint32_t nearest = 129;
  if (a.turned)
    for (u128 t : *a.turned) nearest = std::min(nearest, hash_distance(t, *b.phash));
  if (b.turned)
    for (u128 t : *b.turned) nearest = std::min(nearest, hash_distance(t, *a.phash));
  return nearest;
}

}  // namespace

TurnedMembers::TurnedMembers(const std::vector<Record>& records, const std::vector<size_t>& members)
    : records_(records), members_(members), votes_(members.size()) {}

const TurnedMembers::Votes& TurnedMembers::votes(size_t slot) {
  if (votes_[slot]) return *votes_[slot];
  Votes v;
  const Record& mine = records_[members_[slot]];
  if (mine.phash)
    for (size_t other = 0; other < members_.size(); ++other) {
      const Record& theirs = records_[members_[other]];
      if (other == slot || !theirs.phash) continue;
      const uint32_t direct = hash_distance(*mine.phash, *theirs.phash);
      const uint32_t turned = turned_distance(mine, theirs);
      if (std::min(direct, turned) > kOrientationReach) continue;
      (turned < direct ? v.turned : v.direct) += 1;
    }
  return *(votes_[slot] = v);
}

bool TurnedMembers::turned(size_t slot) {
  const Votes& v = votes(slot);
  return v.turned > v.direct;
}

bool TurnedMembers::upright(size_t slot) {
  const Votes& v = votes(slot);
  return v.direct >= 1 && v.direct >= v.turned;
}

}  // namespace vallix
