#include "grouping/verify_groups.h"

#include <cmath>
#include <numeric>

#include "decoding/photo_extensions.h"
#include "grouping/copy_name.h"
#include "grouping/dir_and_stem.h"
#include "grouping/hash_distance.h"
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

bool stays(const std::vector<Record>& records, const EmbeddingCache& cache, size_t position, MemberPaths& paths,
           size_t slot, const Kept& k, uint32_t threshold, const TurnedEmbedding& turned) {
  const Record& m = records[position];
  if (m.sha && k.record.sha && *m.sha == *k.record.sha) return true;
  if (raw_twins(paths, slot, k)) return true;
  if (!m.phash || !k.record.phash) return false;

  const u128 kept_hash = *k.record.phash;
  uint32_t nearest = hash_distance(kept_hash, *m.phash);
  uint8_t turns = 0;
  if (m.turned)
    for (uint8_t t = 0; t < 3; ++t) {
      const uint32_t d = hash_distance(kept_hash, (*m.turned)[t]);
      if (d < nearest) {
        nearest = d;
        turns = static_cast<uint8_t>(t + 1);
      }
    }
  if (nearest > threshold) return false;
  if (!k.embedding) return true;

  std::optional<std::vector<float>> turned_embedding;
  const std::vector<float>* mine = nullptr;
  if (turns == 0) {
    mine = cached_embedding(cache, m);
  } else if ((turned_embedding = turned(position, turns))) {
    mine = &*turned_embedding;
  }
  if (!mine) return true;
  const float distance = embedding_distance(*k.embedding, *mine);
  return !(distance > kMemberEmbeddingLimit || std::isnan(distance));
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
    // group stands as it is. Later iterations need only the photo to keep;
    // the copy names are read once for all of them (a loose threshold can
    // make a group of thousands that sheds a few members per iteration).
    const std::vector<size_t>& all = group.indices;
    MemberPaths paths(records, all);
    std::optional<CopyNameIndex> names;
    std::vector<size_t> slots(all.size());  // positions within `all` of the members left
    std::iota(slots.begin(), slots.end(), size_t{0});
    const auto members_at = [&](const std::vector<size_t>& at) {
      std::vector<size_t> members;
      members.reserve(at.size());
      for (size_t slot : at) members.push_back(all[slot]);
      return members;
    };
    size_t kept_at = group.suggested;
    while (slots.size() >= 2) {
      const Record& kept = records[all[slots[kept_at]]];
      const Kept k{slots[kept_at], kept, cache.empty() ? nullptr : cached_embedding(cache, kept)};
      std::vector<size_t> stay, leave;
      for (size_t i = 0; i < slots.size(); ++i) {
        const bool is_kept = i == kept_at;
        const bool staying = is_kept || stays(records, cache, all[slots[i]], paths, slots[i], k, threshold, turned);
        (staying ? stay : leave).push_back(slots[i]);
      }
      if (leave.empty() && stay.size() == all.size()) {
        out.push_back(std::move(group));
        break;
      }
      if (stay.size() >= 2) out.push_back(suggest_keep(records, members_at(stay)));
      slots = std::move(leave);
      if (slots.size() < 2) break;
      if (!names) names.emplace(records, all);
      kept_at = kept_position(records, members_at(slots), names->flags(slots));
    }
  }
  return out;
}

}  // namespace vallix
