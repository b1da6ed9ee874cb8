#include "grouping/turned_members.h"

#include <algorithm>

#include "core/vector_kernel.h"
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

// Built for AVX2 processors as well, whose population count instruction
// counts the bits that the baseline build counts in a library call.
VALLIX_VECTOR_KERNEL const OrientationVotes& TurnedMembers::votes(size_t slot) {
  if (votes_[slot]) return *votes_[slot];
  OrientationVotes v;
  const Record& mine = records_[members_[slot]];
  if (mine.phash)
    for (size_t other = 0; other < members_.size(); ++other) {
      const Record& theirs = records_[members_[other]];
      if (other == slot || !theirs.phash) continue;
      cast_orientation_vote(hash_distance(*mine.phash, *theirs.phash), turned_distance(mine, theirs), v);
    }
  return *(votes_[slot] = v);
}

}  // namespace vallix
