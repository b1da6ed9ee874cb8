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

  // How many members are left.
  size_t size() const { return left_count_; }
  // Whether the member at `slot` (a position within `members`) is left.
  bool left(size_t slot) const { return left_[slot]; }

  // A member left whose hash lies near the kept photo's.
  struct Near {
    size_t slot;
    uint8_t distance;  // directly or through a turned hash, whichever is closer
    uint8_t turns;     // the quarter turns taken; the direct hash wins ties, then the earliest turn
  };
  // The members left whose hash lies within `threshold` of `kept`, in
  // increasing slot order, into `out`. An iteration keeps a few dozen of
  // hundreds of thousands, so only those come back, not a distance for every
  // member.
  void within(u128 kept, uint32_t threshold, std::vector<Near>& out) const;

  // Takes the members at `slots` (each one left) out.
  void remove(const std::vector<size_t>& slots);

  // kept_position over the members left: the position within `members` of
  // the photo suggest_keep would keep among them.
  size_t kept_slot();

  // The columns as the scans read them.
  struct Columns;

 private:
  Columns columns() const;
  void take_back_votes(const std::vector<size_t>& leaving);
  void compact();
  OrientationVotes votes_of(size_t slot);
  OrientationVotes count_votes(size_t slot) const;
  bool is_copy(size_t slot);

  const std::vector<Record>& records_;
  const std::vector<size_t>& members_;

  // Columns, one entry per member with a hash, in slot order: the hash and
  // the three turned hashes as low and high words (zero where missing),
  // whether the entry's member is left with its hash (cleared when it
  // leaves), whether it has turned hashes, and its slot. Members that leave
  // stay in the columns, flagged, until they are most of them: taking them
  // out at once would move every entry in every iteration.
  std::vector<uint64_t> lo_[4];
  std::vector<uint64_t> hi_[4];
  std::vector<uint8_t> has_hash_;
  std::vector<uint8_t> has_turned_;
  std::vector<size_t> slot_;
  size_t gone_entries_ = 0;

  // Per slot: whether it is left, and its entry in the columns (none without a hash).
  std::vector<bool> left_;
  std::vector<size_t> at_;
  size_t left_count_;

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
  // The entries of the members leaving, gathered for taking back their votes
  // (kept between iterations for their room).
  struct Gathered {
    std::vector<uint64_t> lo[4];
    std::vector<uint64_t> hi[4];
    std::vector<uint8_t> has_hash;
    std::vector<uint8_t> has_turned;
  } gathered_;
};

}  // namespace vallix
