// Member verification: every group that is not of identical files is looked
// at again from the photo that would be kept. A member whose hash is too far
// from the kept photo's, or whose embedding shows something else, leaves;
// the members that left are examined again among themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/photo.h"
#include "grouping/embedding_cache.h"
#include "grouping/photo_group.h"

namespace vallix {

// Embedding limit: a member farther than this from the kept photo leaves.
inline constexpr float kMemberEmbeddingLimit = 0.3f;

// The embedding of the considered photo at a position turned clockwise by
// 1 to 3 quarter turns, or none. Without the model it always gives none.
using TurnedEmbedding = std::function<std::optional<std::vector<float>>(size_t position, uint8_t quarter_turns)>;

// The source of turned embeddings of the road without the model.
TurnedEmbedding no_turned_embeddings();

// The new group list: each "exact" group as it was; each other group (as
// suggest_keep made it) replaced by the groups of its iterations. In an iteration the kept photo K of the
// members stays, and each other member m stays when it shares K's digest, is
// K's RAW twin (one folder and stem, one of them RAW), or lies within
// `threshold` of K's hash (directly or turned, whichever is closer; the direct
// hash wins ties) and, when both embeddings are known, within 0.3 of K's
// embedding. Those that stay form a group when they are two or more; those
// that left are the next iteration's members. With `ends`, the end of each
// given group's groups in the new list is appended to it, in group order.
std::vector<PhotoGroup> verify_groups(const std::vector<Record>& records, const EmbeddingCache& cache,
                                      std::vector<PhotoGroup> groups, uint32_t threshold, const TurnedEmbedding& turned,
                                      std::vector<size_t>* ends = nullptr);

// Members per range of groups that verify_groups_on_pool hands to one task.
inline constexpr size_t kVerifyRangeMembers = 256;

// verify_groups with the groups taken in ranges of about `range_members`
// members on the data-parallel pool, the ranges' groups joined in order: the
// same groups and ends. `turned` is called from several threads at once.
std::vector<PhotoGroup> verify_groups_on_pool(const std::vector<Record>& records, const EmbeddingCache& cache,
                                              std::vector<PhotoGroup> groups, uint32_t threshold,
                                              const TurnedEmbedding& turned, std::vector<size_t>* ends = nullptr,
                                              size_t range_members = kVerifyRangeMembers);

}  // namespace vallix
