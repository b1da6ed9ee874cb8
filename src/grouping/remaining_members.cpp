/*
 * Answers two questions about the members left in a shrinking group: which lie near a kept photo's
 * hash, and which one to keep next. Both read parallel arrays with one entry per hashed member. A
 * plain loop and an AVX-512 loop follow the same rules, and large scans are split over the worker
 * pool. Removal clears an entry's flag, corrects the vote counts already taken and compacts the
 * arrays once most entries are gone, so a member's entry index can change there while its slot
 * stays the same.
 */
#include "grouping/remaining_members.h"

#include <algorithm>
#include <atomic>

#include "core/parallel_each.h"
#include "core/vector_kernel.h"
#include "grouping/hash_distance.h"
#include "grouping/hash_search.h"
#include "grouping/keep_order.h"
#include "grouping/suggest_keep.h"

namespace vallix {
namespace {

// Stands for "no entry" in `at_`, for a voter with no entry of its own to skip, and for "none
// found" in kept_slot.
constexpr size_t kNone = static_cast<size_t>(-1);

// Scans over fewer members than this run on the calling thread.
constexpr size_t kParallelFrom = 32768;
constexpr size_t kGrain = 8192;

using Columns = RemainingMembers::Columns;

}  // namespace

// Borrowed pointers into the arrays, good until one of them is resized. In `lo` and `hi`, column 0
// is the direct hash and columns 1 to 3 are the turned ones.
struct RemainingMembers::Columns {
  const uint64_t* lo[4];
  const uint64_t* hi[4];
  const uint8_t* has_hash;
  const uint8_t* has_turned;
  const size_t* slot;  // null where no scan asks for it
};

namespace {

// The member whose votes are counted: its hash and turned hashes.
struct Voter {
  uint64_t lo[4];
  uint64_t hi[4];
  bool turned;
  size_t self;  // its own entry, which casts no vote
};

// Joins the two stored words back into a 128-bit hash; the result counts differing bits, so it
// lies between 0 and 128.
uint32_t distance_at(const Columns& c, size_t column, size_t e, uint64_t lo, uint64_t hi) {
  return hash_distance((static_cast<u128>(c.hi[column][e]) << 64) | c.lo[column][e],
                       (static_cast<u128>(hi) << 64) | lo);
}

// The vote of entry e on the voter, as TurnedMembers casts it.
void vote_plain(const Columns& c, size_t e, const Voter& v, OrientationVotes& votes) {
  if (!c.has_hash[e] || e == v.self) return;
  const uint32_t direct = distance_at(c, 0, e, v.lo[0], v.hi[0]);
  // One more than the largest possible distance, so when neither side has turned hashes the direct
  // distance is always the smaller.
  uint32_t turned = 129;
  // Turned hashes are compared both ways, the voter's against the entry's direct hash and then the
  // reverse, so one side having them is enough.
  if (v.turned)
    for (size_t t = 1; t < 4; ++t) turned = std::min(turned, distance_at(c, 0, e, v.lo[t], v.hi[t]));
  if (c.has_turned[e])
    for (size_t t = 1; t < 4; ++t) turned = std::min(turned, distance_at(c, t, e, v.lo[0], v.hi[0]));
  cast_orientation_vote(direct, turned, votes);
}

using Near = RemainingMembers::Near;

// The entry's nearest hash to the kept photo's, as RemainingMembers::Near
// describes it, appended to `out` when it lies within `threshold`.
void within_plain(const Columns& c, size_t e, uint64_t lo, uint64_t hi, uint32_t threshold, std::vector<Near>& out) {
  if (!c.has_hash[e]) return;
  uint32_t nearest = distance_at(c, 0, e, lo, hi);
  uint8_t turn = 0;
  if (c.has_turned[e])
    for (size_t t = 1; t < 4; ++t) {
      const uint32_t d = distance_at(c, t, e, lo, hi);
      // The strict comparison keeps the earlier turn on a tie: distances 10 direct, then 7, 12 and
      // 7 turned, give 7 with turn 1, which is appended for a threshold of 7 or more.
      if (d < nearest) {
        nearest = d;
        turn = static_cast<uint8_t>(t);
      }
    }
  if (nearest <= threshold) out.push_back({c.slot[e], static_cast<uint8_t>(nearest), turn});
}

#ifdef VALLIX_AVX2_KERNELS
#define VALLIX_AVX512_VOTES [[gnu::target("avx512f,avx512vpopcntdq")]]

// Eight entries' distances from one hash in the given column.
[[gnu::target("avx512f,avx512vpopcntdq"), gnu::always_inline]] inline __m512i distances8(const Columns& c,
                                                                                         size_t column, size_t e,
                                                                                         __m512i lo, __m512i hi) {
  // The distance of a 128-bit hash is the sum of the set bits in the XORs of its two halves.
  const __m512i a = _mm512_xor_si512(_mm512_loadu_si512(c.lo[column] + e), lo);
  const __m512i b = _mm512_xor_si512(_mm512_loadu_si512(c.hi[column] + e), hi);
  return _mm512_add_epi64(_mm512_popcnt_epi64(a), _mm512_popcnt_epi64(b));
}

// A bit per entry of the eight at e where the flag byte is set.
[[gnu::target("avx512f"), gnu::always_inline]] inline __mmask8 flags8(const uint8_t* flags, size_t e) {
  // Reads eight flag bytes starting at e, so the caller must have eight entries left before the
  // end of the column.
  const __m512i wide = _mm512_maskz_cvtepu8_epi64(0xff, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(flags + e)));
  return _mm512_test_epi64_mask(wide, wide);
}

VALLIX_AVX512_VOTES OrientationVotes votes_avx512(const Columns& c, size_t begin, size_t end, const Voter& v) {
  OrientationVotes votes;
  __m512i lo[4], hi[4];
  for (size_t t = 0; t < 4; ++t) {
    lo[t] = _mm512_set1_epi64(static_cast<int64_t>(v.lo[t]));
    hi[t] = _mm512_set1_epi64(static_cast<int64_t>(v.hi[t]));
  }
  const __m512i far = _mm512_set1_epi64(129);
  const __m512i reach = _mm512_set1_epi64(kOrientationReach);
  size_t e = begin;
  for (; e + 8 <= end; e += 8) {
    __mmask8 voting = flags8(c.has_hash, e);
    // Clears the voter's own bit: with self 19 and e 16, bit 3 goes. A self of kNone is never
    // below e + 8, so no bit is cleared.
    if (v.self >= e && v.self < e + 8) voting &= static_cast<__mmask8>(~(1u << (v.self - e)));
    if (!voting) continue;
    const __m512i direct = distances8(c, 0, e, lo[0], hi[0]);
    __m512i turned = far;
    if (v.turned)
      for (size_t t = 1; t < 4; ++t) turned = _mm512_maskz_min_epu64(0xff, turned, distances8(c, 0, e, lo[t], hi[t]));
    const __mmask8 has_turned = flags8(c.has_turned, e);
    // The mask matters because entries without turned hashes hold zeros in these columns, and a
    // distance from zero would look like a real one.
    if (has_turned)
      for (size_t t = 1; t < 4; ++t)
        turned = _mm512_mask_min_epu64(turned, has_turned, turned, distances8(c, t, e, lo[0], hi[0]));
    const __mmask8 near = voting & _mm512_cmple_epu64_mask(_mm512_maskz_min_epu64(0xff, direct, turned), reach);
    // Strictly closer, so an entry whose direct and turned distances are equal votes direct.
    const __mmask8 turned_votes = near & _mm512_cmplt_epu64_mask(turned, direct);
    votes.turned += static_cast<uint32_t>(__builtin_popcount(turned_votes));
    votes.direct += static_cast<uint32_t>(__builtin_popcount(near & ~turned_votes & 0xff));
  }
  // The up to seven entries left over go through the plain loop, which also skips the voter
  // itself.
  for (; e < end; ++e) vote_plain(c, e, v, votes);
  return votes;
}

VALLIX_AVX512_VOTES void within_avx512(const Columns& c, size_t begin, size_t end, uint64_t lo, uint64_t hi,
                                       uint32_t threshold, std::vector<Near>& out) {
  const __m512i klo = _mm512_set1_epi64(static_cast<int64_t>(lo));
  const __m512i khi = _mm512_set1_epi64(static_cast<int64_t>(hi));
  const __m512i reach = _mm512_set1_epi64(threshold);
  size_t e = begin;
  for (; e + 8 <= end; e += 8) {
    const __mmask8 has_hash = flags8(c.has_hash, e);
    if (!has_hash) continue;
    __m512i nearest = distances8(c, 0, e, klo, khi);
    __m512i turn = _mm512_setzero_si512();
    const __mmask8 has_turned = flags8(c.has_turned, e);
    if (has_turned)
      for (size_t t = 1; t < 4; ++t) {
        const __m512i d = distances8(c, t, e, klo, khi);
        // Lanes without turned hashes are masked out and keep their direct distance and turn 0.
        const __mmask8 closer = has_turned & _mm512_cmplt_epu64_mask(d, nearest);
        nearest = _mm512_mask_mov_epi64(nearest, closer, d);
        turn = _mm512_mask_mov_epi64(turn, closer, _mm512_set1_epi64(static_cast<int64_t>(t)));
      }
    // Entries of departed members still hold their hashes, so the flag has to be applied here or
    // they would be reported again.
    unsigned found = has_hash & _mm512_cmple_epu64_mask(nearest, reach);
    if (!found) continue;
    alignas(64) uint64_t distances[8], turns[8];
    _mm512_store_si512(distances, nearest);
    _mm512_store_si512(turns, turn);
    // Takes the lowest set bit first and then clears it: for lanes 2 and 5 the mask 100100 yields
    // 2, then 5, which keeps the output in slot order.
    for (; found; found &= found - 1) {
      const auto k = static_cast<size_t>(__builtin_ctz(found));
      out.push_back({c.slot[e + k], static_cast<uint8_t>(distances[k]), static_cast<uint8_t>(turns[k])});
    }
  }
  for (; e < end; ++e) within_plain(c, e, lo, hi, threshold, out);
}

bool use_avx512() { return hash_search_variant() == HashSearchVariant::avx512; }
#endif

OrientationVotes votes_in(const Columns& c, size_t begin, size_t end, const Voter& v) {
#ifdef VALLIX_AVX2_KERNELS
  if (use_avx512()) return votes_avx512(c, begin, end, v);
#endif
  OrientationVotes votes;
  for (size_t e = begin; e < end; ++e) vote_plain(c, e, v, votes);
  return votes;
}

// Appends to `out` without clearing it; the caller provides an empty list.
void within_in(const Columns& c, size_t begin, size_t end, u128 kept, uint32_t threshold, std::vector<Near>& out) {
  const auto lo = static_cast<uint64_t>(kept), hi = static_cast<uint64_t>(kept >> 64);
#ifdef VALLIX_AVX2_KERNELS
  if (use_avx512()) return within_avx512(c, begin, end, lo, hi, threshold, out);
#endif
  for (size_t e = begin; e < end; ++e) within_plain(c, e, lo, hi, threshold, out);
}

// Reads the hash without checking it, so callers must first make sure the record has one. `self`
// is an index into the columns, not a slot.
Voter voter(const Record& mine, size_t self) {
  Voter v{};
  v.lo[0] = static_cast<uint64_t>(*mine.phash);
  v.hi[0] = static_cast<uint64_t>(*mine.phash >> 64);
  v.turned = mine.turned.has_value();
  if (v.turned)
    for (size_t t = 1; t < 4; ++t) {
      v.lo[t] = static_cast<uint64_t>((*mine.turned)[t - 1]);
      v.hi[t] = static_cast<uint64_t>((*mine.turned)[t - 1] >> 64);
    }
  v.self = self;
  return v;
}

// body(begin, end) over [0, n): on the pool when n is large.
template <class Body>
void scan(size_t n, const Body& body) {
  // Above the limit the body may run on several threads at once, so whatever it adds to must allow
  // that.
  if (n < kParallelFrom)
    body(size_t{0}, n);
  else
    parallel_ranges(n, kGrain, body);
}

}  // namespace

// Holds references to both lists, which must outlive this object and keep their contents, since
// later votes and keep order read the records again.
RemainingMembers::RemainingMembers(const std::vector<Record>& records, const std::vector<size_t>& members)
    : records_(records),
      members_(members),
      left_(members.size(), true),
      at_(members.size(), kNone),
      left_count_(members.size()) {
  for (size_t t = 0; t < 4; ++t) {
    lo_[t].reserve(members.size());
    hi_[t].reserve(members.size());
  }
  has_hash_.reserve(members.size());
  has_turned_.reserve(members.size());
  slot_.reserve(members.size());
  for (size_t slot = 0; slot < members.size(); ++slot) {
    const Record& r = records[members[slot]];
    // Members without a hash get no entry but still count as left. With slots 0, 1 and 2 where 1
    // has no hash, `slot_` is {0, 2} and `at_` is {0, kNone, 1}.
    if (!r.phash) continue;
    at_[slot] = slot_.size();
    slot_.push_back(slot);
    has_hash_.push_back(1);
    lo_[0].push_back(static_cast<uint64_t>(*r.phash));
    hi_[0].push_back(static_cast<uint64_t>(*r.phash >> 64));
    has_turned_.push_back(r.turned ? 1 : 0);
    for (size_t t = 1; t < 4; ++t) {
      // Zeros fill the gap so that all columns stay equally long and one index fits them all;
      // `has_turned_` tells them from real hashes.
      const u128 turned = r.turned ? (*r.turned)[t - 1] : 0;
      lo_[t].push_back(static_cast<uint64_t>(turned));
      hi_[t].push_back(static_cast<uint64_t>(turned >> 64));
    }
  }
}

Columns RemainingMembers::columns() const {
  return {{lo_[0].data(), lo_[1].data(), lo_[2].data(), lo_[3].data()},
          {hi_[0].data(), hi_[1].data(), hi_[2].data(), hi_[3].data()},
          has_hash_.data(),
          has_turned_.data(),
          slot_.data()};
}

void RemainingMembers::within(u128 kept, uint32_t threshold, std::vector<Near>& out) const {
  const Columns c = columns();
  const size_t n = slot_.size();
  out.clear();
  if (n < kParallelFrom) return within_in(c, 0, n, kept, threshold, out);
  // Fixed runs, each with its own list, joined in order.
  std::vector<std::vector<Near>> runs((n + kGrain - 1) / kGrain);
  // For 40000 entries this makes 5 runs, the last covering 32768 to 39999. Each thread writes its
  // own list, so no lock is needed.
  parallel_each(runs.size(), [&](size_t run) {
    within_in(c, run * kGrain, std::min(n, (run + 1) * kGrain), kept, threshold, runs[run]);
  });
  for (const auto& run : runs) out.insert(out.end(), run.begin(), run.end());
}

// Slots must be distinct as well as left: a repeated one would lower the counters twice.
void RemainingMembers::remove(const std::vector<size_t>& slots) {
  // Has to come before the loop, which clears the flags: an entry with a cleared flag casts no
  // vote, so its earlier vote would never be taken back.
  take_back_votes(slots);
  for (size_t slot : slots) {
    left_[slot] = false;
    --left_count_;
    if (at_[slot] != kNone) {
      has_hash_[at_[slot]] = 0;
      ++gone_entries_;
    }
    // Before the first kept_slot there is no name index to update; it is then built from the
    // members still left.
    if (names_) {
      names_->leave(slot, name_counts_);
      ++gone_from_order_;
    }
  }
  // With 10 entries this fires once 6 are gone, so a compaction moves fewer entries than it drops
  // and its cost stays in proportion to the removals.
  if (gone_entries_ > slot_.size() / 2) compact();
  // The walks over the keep order skip members that left; once most have,
  // they are dropped, so that the walks stay proportional to the members left.
  if (gone_from_order_ > order_.size() / 2) {
    std::erase_if(order_, [&](size_t slot) { return !left_[slot]; });
    // Erasing shifted the positions in `order_`, so the old head would skip members that are still
    // left.
    head_ = 0;
    gone_from_order_ = 0;
  }
}

// Drops the entries of members that left, so that the scans stay
// proportional to the members left.
void RemainingMembers::compact() {
  // Moves entries down in place. `to` never passes e, so nothing unread is overwritten, and slots
  // stay in increasing order, which within relies on.
  size_t to = 0;
  for (size_t e = 0; e < slot_.size(); ++e) {
    const size_t slot = slot_[e];
    if (!has_hash_[e]) {
      at_[slot] = kNone;
      continue;
    }
    for (size_t t = 0; t < 4; ++t) {
      lo_[t][to] = lo_[t][e];
      hi_[t][to] = hi_[t][e];
    }
    has_hash_[to] = 1;
    has_turned_[to] = has_turned_[e];
    slot_[to] = slot;
    at_[slot] = to;
    ++to;
  }
  for (size_t t = 0; t < 4; ++t) {
    lo_[t].resize(to);
    hi_[t].resize(to);
  }
  has_hash_.resize(to);
  has_turned_.resize(to);
  slot_.resize(to);
  gone_entries_ = 0;
}

void RemainingMembers::take_back_votes(const std::vector<size_t>& leaving) {
  if (counted_.empty()) return;
  // A departing member's own count is dropped, so the counts that remain all belong to members not
  // among the gathered entries.
  std::erase_if(counted_, [&](const auto& counted) {
    return std::find(leaving.begin(), leaving.end(), counted.first) != leaving.end();
  });
  // The leaving members' entries, gathered into columns of their own, so
  // that each counted member's votes on them are taken back by the same
  // vectorised count that cast them.
  Gathered& g = gathered_;
  for (size_t t = 0; t < 4; ++t) {
    g.lo[t].clear();
    g.hi[t].clear();
  }
  g.has_hash.clear();
  g.has_turned.clear();
  for (size_t slot : leaving) {
    const size_t e = at_[slot];
    if (e == kNone) continue;
    for (size_t t = 0; t < 4; ++t) {
      g.lo[t].push_back(lo_[t][e]);
      g.hi[t].push_back(hi_[t][e]);
    }
    // Still set at this point, because remove clears the flags after this call.
    g.has_hash.push_back(has_hash_[e]);
    g.has_turned.push_back(has_turned_[e]);
  }
  const Columns gone_columns{{g.lo[0].data(), g.lo[1].data(), g.lo[2].data(), g.lo[3].data()},
                             {g.hi[0].data(), g.hi[1].data(), g.hi[2].data(), g.hi[3].data()},
                             g.has_hash.data(),
                             g.has_turned.data(),
                             nullptr};
  for (auto& [slot, votes] : counted_) {
    const Record& mine = records_[members_[slot]];
    if (!mine.phash) continue;
    // No entry to skip, as the voter is not one of those leaving.
    const OrientationVotes gone = votes_in(gone_columns, 0, g.has_hash.size(), voter(mine, kNone));
    // Cannot go below zero: each leaving entry was present when the count was made and voted the
    // same way then. A count of 12 direct and 5 turned, losing 3 and 1, becomes 9 and 4.
    votes.direct -= gone.direct;
    votes.turned -= gone.turned;
  }
}

// Counts over all entries on the first request for a slot; later requests return the stored count,
// which remove keeps current.
OrientationVotes RemainingMembers::votes_of(size_t slot) {
  for (const auto& [counted_slot, votes] : counted_)
    if (counted_slot == slot) return votes;
  const OrientationVotes votes = count_votes(slot);
  counted_.emplace_back(slot, votes);
  return votes;
}

OrientationVotes RemainingMembers::count_votes(size_t slot) const {
  const Record& mine = records_[members_[slot]];
  if (!mine.phash) return {};
  const Voter v = voter(mine, left_[slot] ? at_[slot] : kNone);
  const Columns c = columns();
  // Ranges may finish on different threads and in any order; each adds its subtotal once, so the
  // sums come out the same.
  std::atomic<uint32_t> direct = 0, turned = 0;
  scan(slot_.size(), [&](size_t begin, size_t end) {
    const OrientationVotes part = votes_in(c, begin, end, v);
    direct += part.direct;
    turned += part.turned;
  });
  return {direct.load(), turned.load()};
}

// Needs the name index, so it must not be called before kept_slot has built it.
bool RemainingMembers::is_copy(size_t slot) { return names_->is_copy(slot, name_counts_); }

size_t RemainingMembers::kept_slot() {
  if (!names_) {
    names_.emplace(records_, members_);
    std::vector<size_t> left;
    left.reserve(left_count_);
    for (size_t slot = 0; slot < members_.size(); ++slot)
      if (left_[slot]) left.push_back(slot);
    // Counts names among the members left at this moment; from here on remove updates the counts
    // one departure at a time.
    name_counts_ = names_->name_counts(left);
    order_ = by_keep_order(records_, members_);
    std::erase_if(order_, [&](size_t slot) { return !left_[slot]; });
  }
  while (head_ < order_.size() && !left_[order_[head_]]) ++head_;
  // The best member left that is no copy name; the member with the shortest
  // stem never is one, so one is found.
  size_t best = kNone;
  // If no member were left, `best` would stay kNone, so a call needs at least one.
  for (size_t k = head_; k < order_.size() && best == kNone; ++k)
    if (left_[order_[k]] && !is_copy(order_[k])) best = order_[k];
  // Visits the members left from best to worst in keep order until the visitor returns true.
  const auto walk = [&](const auto& visit) {
    for (size_t k = head_; k < order_.size(); ++k)
      if (left_[order_[k]] && visit(order_[k])) return;
  };
  // Votes are passed as a callback, so the costly count runs just for the members that
  // keep_upright asks about.
  return keep_upright(
      best, walk, [&](size_t slot) { return is_copy(slot); }, [&](size_t slot) { return votes_of(slot); });
}

}  // namespace vallix
