// The keep suggestion of one group: which member to keep, why, how alike the
// members are, and what kind of group it is.
#pragma once

#include <cstdint>
#include <vector>

#include "core/photo.h"
#include "grouping/photo_group.h"

namespace vallix {

// Builds the group of `members` (two or more positions in `records`; kept as
// its `indices`).
// - Kept: the best member by the keep order among those that are not copy
//   names of another member; ties go to the later member. A member that
//   matches most of the others only through a quarter turn (TurnedMembers)
//   is passed over for the best one that is not turned, when some member
//   matches the others as it is.
// - Similarity: 100 for identical files; otherwise from the largest Hamming
//   distance D between the kept photo's hash and another member's (direct or
//   turned, whichever is closer), as similarity_from_distance(D).
// - Kind: "pair" for one folder and stem with a RAW member, "exact" when every
//   digest equals the first member's, else "similar".
// - Reason: "copy" when the runner-up (runner_up_position) ranks at least as
//   high as the kept photo and is a copy name of it, or outranks it (then it
//   is a copy name of some member); otherwise the
//   first keep criterion on which the two differ ("library", "raw", "pixels",
//   "sharp", "recent"), which always favours the kept photo; none when tied.
PhotoGroup suggest_keep(const std::vector<Record>& records, std::vector<size_t> members);

// The position within `members` of the photo suggest_keep keeps, given the
// members' copy-name flags (copy_name_flags).
size_t kept_position(const std::vector<Record>& records, const std::vector<size_t>& members,
                     const std::vector<bool>& copies);

// How many of a group's best members are asked whether they are upright
// before the keep order is left to stand.
inline constexpr size_t kUprightCandidates = 16;

// The orientation rule of kept_position, over any view of one group's
// members. `best` is the best member by the keep order that is no copy name.
// When it matches most of the group only through a quarter turn (a copy
// turned on its side, which its re-encoding often makes score a little
// sharper), the best member that matches the others as it is is kept
// instead; when there is none, the group tells nothing about which way is up
// and the keep order stands. Each member's votes cost a walk over the group,
// so the members are asked best first, the first upright one wins, and only
// the few best are asked: in a loose group of thousands, where few pairs say
// anything about orientation, asking everyone would cost the square of the
// group.
//   walk(visit): calls visit(member) best first in keep order (ties: the later
//     member first) until visit returns true;
//   is_copy(member), votes(member): its copy-name flag and OrientationVotes.
template <class Walk, class IsCopy, class Votes>
size_t keep_upright(size_t best, const Walk& walk, const IsCopy& is_copy, const Votes& votes) {
  if (!votes(best).says_turned()) return best;
  size_t kept = best, asked = 0;
  walk([&](size_t member) {
    if (is_copy(member) || member == best) return false;
    if (votes(member).says_upright()) {
      kept = member;
      return true;
    }
    return ++asked == kUprightCandidates;
  });
  return kept;
}

// The member the reason compares the kept one with, and pixel refinement
// measures it against: the best of the others, copy names included, ties to
// the later member; but when that one is turned (TurnedMembers), the best of
// the others that are not, if any. npos when there is no other member.
size_t runner_up_position(const std::vector<Record>& records, const std::vector<size_t>& members, size_t kept);

// ((128 - min(D, 128)) * 100) >> 7: 0 gives 100, 16 gives 87, 64 gives 50.
uint32_t similarity_from_distance(uint32_t distance);

}  // namespace vallix
