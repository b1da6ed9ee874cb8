// Group formation: the sets of photos that belong together, each with its
// keep suggestion, in group order. Used by the regroup and by the project
// export.
#pragma once

#include <cstdint>
#include <vector>

#include "core/photo.h"
#include "grouping/photo_group.h"

namespace vallix {

// Seconds spent in each step of one call, for the benchmark.
struct GroupingTimes {
  double digests = 0;
  double raw_pairs = 0;
  double clusters = 0;
  double turned = 0;
  double suggestions = 0;  // collecting the sets and suggest_keep
  double order = 0;
  double bad_shots = 0;
};

// Joins the records in a disjoint-set forest by four passes, in order:
//   1. identical digests;
//   2. a camera RAW file and the other files of its folder and lower-cased
//      stem (two RAW files of one stem too; processed files alone never);
//   3. hash clusters: each photo not yet claimed by an earlier leader leads,
//      and claims every later unclaimed photo within `threshold` of its own
//      hash (distances to the leader only, so no chaining);
//   4. turned photos: a photo whose turned hash (90, 180, 270 degrees) lies
//      within `threshold` of another photo's hash joins its nearest such
//      photo when it is alone, or when that match lies clearly closer than
//      its cluster ties; such a member leaves its cluster first (see
//      join_clusters_and_turned).
// Videos have no hash in passes 3 and 4. Every set of two or more becomes a
// group through suggest_keep; the groups come in group order with their
// reclaimable bytes summed. With `with_photos`, the result also carries every
// photo with its bad-shot scores judged over these records. `times`, when
// given, receives the seconds of each step, and `processor_times` the
// process's processor seconds of each (for the benchmark).
RegroupResult group_photos(const std::vector<Record>& records, uint32_t threshold, bool with_photos,
                           GroupingTimes* times = nullptr, GroupingTimes* processor_times = nullptr);

}  // namespace vallix
