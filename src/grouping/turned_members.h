// Which members of a group are turned on their side against the others. A
// copy turned a quarter turn by an image editor (pixels turned, no
// orientation tag) is often re-encoded a little sharper than the upright
// original; by the keep order alone it would then be kept and the upright
// photos sent to the trash.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/photo.h"

namespace vallix {

// Beyond this many differing bits in every orientation, two hashes tell
// nothing about how their pictures are turned against each other; such a pair
// casts no vote. It is the loosest similarity threshold the interface offers.
inline constexpr uint32_t kOrientationReach = 32;

// One member's orientation votes over the others of its group.
struct OrientationVotes {
  uint32_t direct = 0;
  uint32_t turned = 0;

  // More of the votes say "turned" than "direct": the member matches most of
  // the others only through a turn.
  bool says_turned() const { return turned > direct; }
  // It matches at least one other directly and is not turned.
  bool says_upright() const { return direct >= 1 && direct >= turned; }
};

// The vote of one pair: none when both distances lie beyond
// kOrientationReach; "turned" when the turned distance is the smaller one.
inline void cast_orientation_vote(uint32_t direct, uint32_t turned, OrientationVotes& votes) {
  if (std::min(direct, turned) > kOrientationReach) return;
  (turned < direct ? votes.turned : votes.direct) += 1;
}

// The orientation votes of one group's members, worked out per member on
// first use (linear in the group). Two members that both have a hash vote
// "direct" when their hashes lie closer as they are than through any quarter,
// half or three-quarter turn of either (the direct comparison wins ties), and
// "turned" otherwise.
class TurnedMembers {
 public:
  TurnedMembers(const std::vector<Record>& records, const std::vector<size_t>& members);

  // The member's votes; none when it has no hash.
  const OrientationVotes& votes(size_t slot);
  bool turned(size_t slot) { return votes(slot).says_turned(); }
  bool upright(size_t slot) { return votes(slot).says_upright(); }

 private:
  const std::vector<Record>& records_;
  const std::vector<size_t>& members_;
  std::vector<std::optional<OrientationVotes>> votes_;
};

}  // namespace vallix
