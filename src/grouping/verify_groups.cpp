#include "grouping/verify_groups.h"

#include <array>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "core/hash_combine.h"
#include "core/parallel_each.h"
#include "decoding/photo_extensions.h"
#include "grouping/dir_and_stem.h"
#include "grouping/remaining_members.h"
#include "grouping/suggest_keep.h"

namespace vallix {
namespace {

// What the iterations of one group compare of its members besides hashes,
// as numbers, so that a walk over the members left reads no records: each
// member's RAW extension at once, its folder and stem on first use, the
// digests on the first kept photo that has one. Embeddings too are looked up
// once per member, not at every iteration: a loose threshold makes groups of
// thousands that shed a few members per iteration, and each lookup hashes a
// path and compares the file's stamp.
class MemberKeys {
 public:
  static constexpr uint32_t kNone = static_cast<uint32_t>(-1);

  MemberKeys(const std::vector<Record>& records, const std::vector<size_t>& members)
      : records_(records), members_(members), raw_(members.size()), stem_(members.size(), kUnread) {
    for (size_t slot = 0; slot < members.size(); ++slot)
      raw_[slot] = is_raw_extension(records[members[slot]].photo.path);
  }
  bool raw(size_t slot) const { return raw_[slot]; }
  // The member's folder and stem, numbered; kNone when its path has none.
  uint32_t stem(size_t slot) {
    if (stem_[slot] == kUnread) {
      auto key = dir_and_stem(records_[members_[slot]].photo.path);
      stem_[slot] =
          key ? stems_.try_emplace(std::move(*key), static_cast<uint32_t>(stems_.size())).first->second : kNone;
    }
    return stem_[slot];
  }
  // The member's digest, numbered; kNone when it has none.
  uint32_t digest(size_t slot) {
    if (digest_.empty()) {
      std::unordered_map<std::string_view, uint32_t> numbers;
      digest_.resize(members_.size(), kNone);
      for (size_t s = 0; s < members_.size(); ++s)
        if (const auto& sha = records_[members_[s]].sha)
          digest_[s] = numbers.try_emplace(*sha, static_cast<uint32_t>(numbers.size())).first->second;
    }
    return digest_[slot];
  }
  // The member's cached embedding, or null.
  const std::vector<float>* embedding(size_t slot, const EmbeddingCache& cache) {
    if (embedding_.empty()) embedding_.resize(members_.size());
    if (!embedding_[slot]) embedding_[slot] = cached_embedding(cache, records_[members_[slot]]);
    return *embedding_[slot];
  }
  // The member's embedding turned by 1 to 3 quarter turns, asked once.
  const std::optional<std::vector<float>>& turned(size_t slot, uint8_t quarter_turns, const TurnedEmbedding& source) {
    if (turned_.empty()) turned_.resize(members_.size());
    auto& asked = turned_[slot][quarter_turns - 1];
    if (!asked) asked = source(members_[slot], quarter_turns);
    return *asked;
  }

 private:
  static constexpr uint32_t kUnread = kNone - 1;
  struct StemHash {
    size_t operator()(const DirAndStem& k) const noexcept {
      return hash_combine(std::hash<std::string>{}(k.folder), std::hash<std::string>{}(k.stem));
    }
  };

  const std::vector<Record>& records_;
  const std::vector<size_t>& members_;
  std::vector<bool> raw_;
  std::vector<uint32_t> stem_;
  std::unordered_map<DirAndStem, uint32_t, StemHash> stems_;
  std::vector<uint32_t> digest_;
  std::vector<std::optional<const std::vector<float>*>> embedding_;                      // none: not looked up yet
  std::vector<std::array<std::optional<std::optional<std::vector<float>>>, 3>> turned_;  // none: not asked yet
};

// What an iteration compares every member with.
struct Kept {
  size_t slot;
  const Record& record;
  const std::vector<float>* embedding;
};

bool raw_twins(MemberKeys& keys, size_t slot, const Kept& k) {
  if (!keys.raw(slot) && !keys.raw(k.slot)) return false;
  const uint32_t mine = keys.stem(slot);
  return mine != MemberKeys::kNone && mine == keys.stem(k.slot);
}

// Whether the member at `slot` stays with the kept photo; `has_hash`,
// `distance` and `turns` tell how near its hash lies to the kept photo's
// (RemainingMembers::nearness_to).
bool stays(const EmbeddingCache& cache, MemberKeys& keys, size_t slot, const Kept& k, bool has_hash, uint32_t distance,
           uint8_t turns, uint32_t threshold, const TurnedEmbedding& turned) {
  if (k.record.sha && keys.digest(slot) == keys.digest(k.slot)) return true;
  if (raw_twins(keys, slot, k)) return true;
  if (!has_hash || !k.record.phash) return false;
  if (distance > threshold) return false;
  if (!k.embedding) return true;

  const std::vector<float>* mine = nullptr;
  if (turns == 0) {
    mine = keys.embedding(slot, cache);
  } else if (const auto& turned_embedding = keys.turned(slot, turns, turned)) {
    mine = &*turned_embedding;
  }
  if (!mine) return true;
  const float distance_apart = embedding_distance(*k.embedding, *mine);
  return !(distance_apart > kMemberEmbeddingLimit || std::isnan(distance_apart));
}

// Appends the groups of one group's iterations to `out`; where in `out` a
// group still needs its keep suggestion is appended to `unsuggested`.
void verify_one(const std::vector<Record>& records, const EmbeddingCache& cache, PhotoGroup& group, uint32_t threshold,
                const TurnedEmbedding& turned, std::vector<PhotoGroup>& out, std::vector<size_t>& unsuggested) {
  if (group.kind == kKindExact) {
    out.push_back(std::move(group));
    return;
  }
  // The group came from suggest_keep over these members, so the first
  // iteration keeps its suggested photo, and when every member stays the
  // group stands as it is. Later iterations need only the photo to keep
  // (a loose threshold can make a group of thousands that sheds a few
  // members per iteration).
  const std::vector<size_t>& all = group.indices;
  MemberKeys keys(records, all);
  RemainingMembers left(records, all);
  size_t kept_slot = group.suggested;
  while (left.size() >= 2) {
    const Record& kept = records[all[kept_slot]];
    const Kept k{kept_slot, kept, cache.empty() ? nullptr : keys.embedding(kept_slot, cache)};
    const RemainingMembers::Nearness near = kept.phash ? left.nearness_to(*kept.phash) : RemainingMembers::Nearness{};
    std::vector<size_t> stay;
    std::vector<bool> leaves(left.size());
    for (size_t e = 0; e < left.size(); ++e) {
      const size_t slot = left.slots()[e];
      const bool staying =
          slot == kept_slot || stays(cache, keys, slot, k, left.has_hash(e), kept.phash ? near.distance[e] : 0,
                                     kept.phash ? near.turns[e] : 0, threshold, turned);
      if (staying) stay.push_back(all[slot]);
      leaves[e] = !staying;
    }
    if (stay.size() == all.size()) {
      out.push_back(std::move(group));
      break;
    }
    if (stay.size() >= 2) {
      unsuggested.push_back(out.size());
      out.emplace_back().indices = std::move(stay);
    }
    left.retain(leaves);
    if (left.size() < 2) break;
    kept_slot = left.kept_slot();
  }
}

}  // namespace

TurnedEmbedding no_turned_embeddings() {
  return [](size_t, uint8_t) { return std::optional<std::vector<float>>(); };
}

std::vector<PhotoGroup> verify_groups(const std::vector<Record>& records, const EmbeddingCache& cache,
                                      std::vector<PhotoGroup> groups, uint32_t threshold, const TurnedEmbedding& turned,
                                      std::vector<size_t>* ends) {
  std::vector<PhotoGroup> out;
  out.reserve(groups.size());
  std::vector<size_t> unsuggested;  // where in `out` the groups without their keep suggestion yet are
  for (PhotoGroup& group : groups) {
    verify_one(records, cache, group, threshold, turned, out, unsuggested);
    if (ends) ends->push_back(out.size());
  }
  // A new group's suggestion depends on its members alone, so the
  // suggestions are made together on the worker pool.
  parallel_ranges(unsuggested.size(), 8, [&](size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      PhotoGroup& group = out[unsuggested[k]];
      group = suggest_keep(records, std::move(group.indices));
    }
  });
  return out;
}

}  // namespace vallix
