// The keep order: which of two photos is the better one to keep. Criteria in
// turn, the first that differs decides: a photo of the system library, a
// camera RAW file (`kind` present), more pixels, a higher sharpness score
// (absent counts as 0; IEEE total order), a later time taken.
#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/photo.h"

namespace vallix {

enum class KeepCriterion { none, library, raw, pixels, sharpness, taken };

// Positive when `a` ranks higher than `b`, negative when lower, 0 when tied.
int keep_compare(const Photo& a, const Photo& b);

// The first criterion on which the keep order tells the photos apart; none
// when they are tied. Sharpness scores also differ when either is NaN.
KeepCriterion first_keep_difference(const Photo& a, const Photo& b);

// The member of `members` (positions in `records`) that ranks highest, with
// ties going to the later member; `skip` (a position within `members`, or
// npos) takes no part. Returns a position within `members`.
template <class Records, class Members, class Skip>
size_t best_to_keep(const Records& records, const Members& members, Skip skip) {
  size_t best = static_cast<size_t>(-1);
  for (size_t i = 0; i < members.size(); ++i) {
    if (skip(i)) continue;
    if (best == static_cast<size_t>(-1) ||
        keep_compare(records[members[best]].photo, records[members[i]].photo) <= 0)
      best = i;
  }
  return best;
}

// The positions within `members`, best to keep first, in the order
// best_to_keep would pick them: among tied members the later one first.
template <class Records, class Members>
auto keep_order_before(const Records& records, const Members& members) {
  return [&records, &members](size_t a, size_t b) {
    const int c = keep_compare(records[members[a]].photo, records[members[b]].photo);
    return c != 0 ? c > 0 : a > b;
  };
}

template <class Records, class Members>
std::vector<size_t> by_keep_order(const Records& records, const Members& members) {
  std::vector<size_t> order(members.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), keep_order_before(records, members));
  return order;
}

// visit(position) for the positions within `members` in by_keep_order's
// order until visit returns true. The order is drawn from a heap one member
// at a time, so a walk that stops after a few members of a large group costs
// little more than one look at each.
template <class Records, class Members, class Visit>
void walk_keep_order(const Records& records, const Members& members, const Visit& visit) {
  std::vector<size_t> heap(members.size());
  std::iota(heap.begin(), heap.end(), size_t{0});
  // A heap puts its greatest first: the best member is the one that ranks
  // after every other by the reversed order.
  const auto before = keep_order_before(records, members);
  const auto after = [&](size_t a, size_t b) { return before(b, a); };
  std::make_heap(heap.begin(), heap.end(), after);
  for (auto end = heap.end(); end != heap.begin(); --end) {
    std::pop_heap(heap.begin(), end, after);
    if (visit(*(end - 1))) return;
  }
}

}  // namespace vallix
