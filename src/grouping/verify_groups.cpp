#include "grouping/verify_groups.h"

#include <cmath>

#include "decoding/photo_extensions.h"
#include "grouping/dir_and_stem.h"
#include "grouping/remaining_members.h"
#include "grouping/suggest_keep.h"

namespace vallix {
namespace {

// What the iterations of one group read of its members' paths: each member's
// RAW extension at once, its folder and stem on first use.
class MemberPaths {
 public:
  MemberPaths(const std::vector<Record>& records, const std::vector<size_t>& members)
      : records_(records), members_(members), raw_(members.size()), stems_(members.size()) {
    for (size_t slot = 0; slot < members.size(); ++slot)
      raw_[slot] = is_raw_extension(records[members[slot]].photo.path);
  }
  bool raw(size_t slot) const { return raw_[slot]; }
  const std::optional<DirAndStem>& dir_and_stem_of(size_t slot) {
    if (!stems_[slot]) stems_[slot] = dir_and_stem(records_[members_[slot]].photo.path);
    return *stems_[slot];
  }

 private:
  const std::vector<Record>& records_;
  const std::vector<size_t>& members_;
  std::vector<bool> raw_;
  std::vector<std::optional<std::optional<DirAndStem>>> stems_;
};

// What an iteration compares every member with.
struct Kept {
  size_t slot;
  const Record& record;
  const std::vector<float>* embedding;
};

bool raw_twins(MemberPaths& paths, size_t slot, const Kept& k) {
  if (!paths.raw(slot) && !paths.raw(k.slot)) return false;
  const auto& mine = paths.dir_and_stem_of(slot);
  return mine && mine == paths.dir_and_stem_of(k.slot);
}

// Whether member m stays with the kept photo; `distance` and `turns` are
// how near m's hash lies to the kept photo's (RemainingMembers::nearness_to).
bool stays(const std::vector<Record>& records, const EmbeddingCache& cache, size_t position, MemberPaths& paths,
           size_t slot, const Kept& k, uint32_t distance, uint8_t turns, uint32_t threshold,
           const TurnedEmbedding& turned) {
  const Record& m = records[position];
  if (m.sha && k.record.sha && *m.sha == *k.record.sha) return true;
  if (raw_twins(paths, slot, k)) return true;
  if (!m.phash || !k.record.phash) return false;
  if (distance > threshold) return false;
  if (!k.embedding) return true;

  std::optional<std::vector<float>> turned_embedding;
  const std::vector<float>* mine = nullptr;
  if (turns == 0) {
    mine = cached_embedding(cache, m);
  } else if ((turned_embedding = turned(position, turns))) {
    mine = &*turned_embedding;
  }
  if (!mine) return true;
  const float distance_apart = embedding_distance(*k.embedding, *mine);
  return !(distance_apart > kMemberEmbeddingLimit || std::isnan(distance_apart));
}

}  // namespace

TurnedEmbedding no_turned_embeddings() {
  return [](size_t, uint8_t) { return std::optional<std::vector<float>>(); };
}

std::vector<PhotoGroup> verify_groups(const std::vector<Record>& records, const EmbeddingCache& cache,
                                      std::vector<PhotoGroup> groups, uint32_t threshold,
                                      const TurnedEmbedding& turned) {
  std::vector<PhotoGroup> out;
  out.reserve(groups.size());
  for (PhotoGroup& group : groups) {
    if (group.kind == kKindExact) {
      out.push_back(std::move(group));
      continue;
    }
    // The group came from suggest_keep over these members, so the first
    // iteration keeps its suggested photo, and when every member stays the
    // group stands as it is. Later iterations need only the photo to keep
    // (a loose threshold can make a group of thousands that sheds a few
    // members per iteration).
    const std::vector<size_t>& all = group.indices;
    MemberPaths paths(records, all);
    RemainingMembers left(records, all);
    size_t kept_slot = group.suggested;
    while (left.size() >= 2) {
      const Record& kept = records[all[kept_slot]];
      const Kept k{kept_slot, kept, cache.empty() ? nullptr : cached_embedding(cache, kept)};
      const RemainingMembers::Nearness near = kept.phash ? left.nearness_to(*kept.phash) : RemainingMembers::Nearness{};
      std::vector<size_t> stay;
      std::vector<bool> leaves(left.size());
      for (size_t e = 0; e < left.size(); ++e) {
        const size_t slot = left.slots()[e];
        const bool staying =
            slot == kept_slot || stays(records, cache, all[slot], paths, slot, k, kept.phash ? near.distance[e] : 0,
                                       kept.phash ? near.turns[e] : 0, threshold, turned);
        if (staying) stay.push_back(all[slot]);
        leaves[e] = !staying;
      }
      if (stay.size() == all.size()) {
        out.push_back(std::move(group));
        break;
      }
      if (stay.size() >= 2) out.push_back(suggest_keep(records, std::move(stay)));
      left.retain(leaves);
      if (left.size() < 2) break;
      kept_slot = left.kept_slot();
    }
  }
  return out;
}

}  // namespace vallix
