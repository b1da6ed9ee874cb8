#include "grouping/verify_groups.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <span>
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
        if (const auto& sha = records_[members_[s]].sha) {
          const uint32_t number = numbers.try_emplace(*sha, static_cast<uint32_t>(numbers.size())).first->second;
          digest_[s] = number;
          if (number == with_digest_.size()) with_digest_.emplace_back();
          with_digest_[number].push_back(s);
        }
    }
    return digest_[slot];
  }
  // The members that share the member's digest, itself among them, in slot
  // order; none when it has no digest.
  std::span<const size_t> digest_twins(size_t slot) {
    const uint32_t number = digest(slot);
    if (number == kNone) return {};
    return with_digest_[number];
  }
  // The members that may be the member's RAW twins, in slot order: those of
  // its folder and stem that are RAW, or all of them when it is RAW itself.
  std::span<const size_t> twin_candidates(size_t slot) {
    auto& index = raw_[slot] ? with_stem_ : raw_with_stem_;
    if (!index) {
      index.emplace();
      for (size_t s = 0; s < members_.size(); ++s)
        if (raw_[slot] || raw_[s])
          if (const uint32_t number = stem(s); number != kNone) (*index)[number].push_back(s);
    }
    // Most groups hold no RAW file: their stems are never read.
    if (index->empty()) return {};
    const uint32_t mine = stem(slot);
    if (mine == kNone) return {};
    const auto found = index->find(mine);
    if (found == index->end()) return {};
    return found->second;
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
  std::vector<std::vector<size_t>> with_digest_;  // per digest number, its members
  // Per folder and stem number, its members: all of them, and only the RAW ones; built on first use.
  std::optional<std::unordered_map<uint32_t, std::vector<size_t>>> with_stem_, raw_with_stem_;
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
// (RemainingMembers::within; no hash when it lies beyond the threshold).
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
  std::vector<RemainingMembers::Near> near;
  std::vector<size_t> twins, stay_slots;
  while (left.size() >= 2) {
    const Record& kept = records[all[kept_slot]];
    const Kept k{kept_slot, kept, cache.empty() ? nullptr : keys.embedding(kept_slot, cache)};
    // Only the kept photo, its digest and RAW twins and the members whose
    // hash lies within the threshold can stay; they are asked in slot order.
    if (kept.phash)
      left.within(*kept.phash, threshold, near);
    else
      near.clear();
    twins.assign(1, kept_slot);
    if (kept.sha) std::ranges::copy(keys.digest_twins(kept_slot), std::back_inserter(twins));
    std::ranges::copy(keys.twin_candidates(kept_slot), std::back_inserter(twins));
    std::erase_if(twins, [&](size_t slot) { return !left.left(slot); });
    std::ranges::sort(twins);
    twins.erase(std::unique(twins.begin(), twins.end()), twins.end());

    stay_slots.clear();
    const auto ask = [&](size_t slot, const RemainingMembers::Near* hash) {
      if (slot == kept_slot || stays(cache, keys, slot, k, hash != nullptr, hash ? hash->distance : 0,
                                     hash ? hash->turns : 0, threshold, turned))
        stay_slots.push_back(slot);
    };
    size_t t = 0;
    for (const RemainingMembers::Near& hash : near) {
      for (; t < twins.size() && twins[t] < hash.slot; ++t) ask(twins[t], nullptr);
      if (t < twins.size() && twins[t] == hash.slot) ++t;
      ask(hash.slot, &hash);
    }
    for (; t < twins.size(); ++t) ask(twins[t], nullptr);

    if (stay_slots.size() == all.size()) {
      out.push_back(std::move(group));
      break;
    }
    if (stay_slots.size() >= 2) {
      unsuggested.push_back(out.size());
      auto& stay = out.emplace_back().indices;
      stay.reserve(stay_slots.size());
      for (size_t slot : stay_slots) stay.push_back(all[slot]);
    }
    left.remove(stay_slots);
    if (left.size() < 2) break;
    kept_slot = left.kept_slot();
  }
}

}  // namespace

TurnedEmbedding no_turned_embeddings() {
  return [](size_t, uint8_t) { return std::optional<std::vector<float>>(); };
}

namespace {

// What the groups of one range became.
struct VerifiedRange {
  std::vector<PhotoGroup> out;
  std::vector<size_t> unsuggested;  // where in `out` the groups without their keep suggestion yet are
  std::vector<size_t> ends;         // per group given, the end of its groups in `out`
};

VerifiedRange verify_range(const std::vector<Record>& records, const EmbeddingCache& cache,
                           std::span<PhotoGroup> groups, uint32_t threshold, const TurnedEmbedding& turned) {
  VerifiedRange range;
  range.out.reserve(groups.size());
  range.ends.reserve(groups.size());
  for (PhotoGroup& group : groups) {
    verify_one(records, cache, group, threshold, turned, range.out, range.unsuggested);
    range.ends.push_back(range.out.size());
  }
  return range;
}

// The ranges joined in order, each new group with its keep suggestion.
std::vector<PhotoGroup> join_ranges(const std::vector<Record>& records, std::vector<VerifiedRange>& ranges,
                                    std::vector<size_t>* ends) {
  size_t total = 0;
  for (const VerifiedRange& range : ranges) total += range.out.size();
  std::vector<PhotoGroup> out;
  out.reserve(total);
  std::vector<size_t> unsuggested;
  for (VerifiedRange& range : ranges) {
    const size_t offset = out.size();
    for (size_t at : range.unsuggested) unsuggested.push_back(offset + at);
    if (ends)
      for (size_t end : range.ends) ends->push_back(offset + end);
    std::ranges::move(range.out, std::back_inserter(out));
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

}  // namespace

std::vector<PhotoGroup> verify_groups(const std::vector<Record>& records, const EmbeddingCache& cache,
                                      std::vector<PhotoGroup> groups, uint32_t threshold, const TurnedEmbedding& turned,
                                      std::vector<size_t>* ends) {
  std::vector<VerifiedRange> ranges;
  ranges.push_back(verify_range(records, cache, groups, threshold, turned));
  return join_ranges(records, ranges, ends);
}

std::vector<PhotoGroup> verify_groups_on_pool(const std::vector<Record>& records, const EmbeddingCache& cache,
                                              std::vector<PhotoGroup> groups, uint32_t threshold,
                                              const TurnedEmbedding& turned, std::vector<size_t>* ends,
                                              size_t range_members) {
  // Ranges of about `range_members` members each: a group's walks grow with
  // its members, and most groups hold two or three, so ranges of a fixed
  // number of groups would leave the few large ones' ranges running alone.
  std::vector<size_t> starts{0};
  size_t members = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    members += groups[g].indices.size();
    if (members >= range_members && g + 1 < groups.size()) {
      starts.push_back(g + 1);
      members = 0;
    }
  }
  starts.push_back(groups.size());
  std::vector<VerifiedRange> ranges(starts.size() - 1);
  parallel_each(ranges.size(), [&](size_t r) {
    const std::span<PhotoGroup> its(groups.begin() + static_cast<ptrdiff_t>(starts[r]),
                                    groups.begin() + static_cast<ptrdiff_t>(starts[r + 1]));
    ranges[r] = verify_range(records, cache, its, threshold, turned);
  });
  return join_ranges(records, ranges, ends);
}

}  // namespace vallix
