// The members of one group that verification has not placed yet. A loose
// group of hundreds of thousands sheds a few dozen members per iteration, so
// what every iteration reads of the members left (their hashes, the keep
// order, their copy names) is gathered once, and the scans over them stream
// columns of hashes, vectorised and spread over the worker pool, instead of
// walking records and sorting again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/photo.h"
#include "grouping/copy_name.h"
#include "grouping/turned_members.h"

namespace vallix {

class RemainingMembers {
 public:
  // All of `members` (positions in `records`) are left at first.
  RemainingMembers(const std::vector<Record>& records, const std::vector<size_t>& members);

  size_t size() const { return slot_.size(); }
  // The members left, as positions within `members`, in increasing order.
  const std::vector<size_t>& slots() const { return slot_; }
  // Whether the member left at `at` has a hash.
  bool has_hash(size_t at) const { return has_hash_[at] != 0; }

  // For every member left, in order, how near its hash lies to `kept`:
  // directly or through its turned hashes, whichever is closer (the direct
  // hash wins ties, then the earliest turn), and the quarter turns taken.
  // Members without a hash get a distance beyond any threshold.
  struct Nearness {
    std::vector<uint8_t> distance;
    std::vector<uint8_t> turns;
  };
  Nearness nearness_to(u128 kept) const;

  // Keeps the members left where `keep` holds (one flag per member left).
  void retain(const std::vector<bool>& keep);

  // kept_position over the members left: the position within `members` of
  // the photo suggest_keep would keep among them.
  size_t kept_slot();

  // The columns as the scans read them.
  struct Columns;

 private:
  Columns columns() const;
  void take_back_votes(const std::vector<bool>& keep);
  OrientationVotes votes_of(size_t slot);
  OrientationVotes count_votes(size_t slot) const;
  bool is_copy(size_t slot);

  const std::vector<Record>& records_;
  const std::vector<size_t>& members_;

  // Columns, one entry per member left: the hash and the three turned
  // hashes as low and high words (zero where missing), which of them exist,
  // and the member's slot.
  std::vector<uint64_t> lo_[4];
  std::vector<uint64_t> hi_[4];
  std::vector<uint8_t> has_hash_;
  std::vector<uint8_t> has_turned_;
  std::vector<size_t> slot_;

  // Per slot: whether it is left, and where in the columns.
  std::vector<bool> left_;
  std::vector<size_t> at_;

  // Read on the first kept_slot(): every slot in keep order, the first entry
  // that may still be left, and the copy names with their counts.
  std::vector<size_t> order_;
  size_t head_ = 0;
  size_t gone_from_order_ = 0;  // entries of `order_` no longer left
  std::optional<CopyNameIndex> names_;
  std::vector<uint32_t> name_counts_;

  // The votes already counted, of members still left. The members asked are
  // the best few in keep order, mostly the same from one iteration to the
  // next; their votes are brought up to date by taking back those of the
  // members that leave, instead of being counted again over all members left.
  std::vector<std::pair<size_t, OrientationVotes>> counted_;
};

}  // namespace vallix
