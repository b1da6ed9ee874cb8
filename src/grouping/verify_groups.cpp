#include "grouping/verify_groups.h"

#include <cmath>

#include "decoding/photo_extensions.h"
#include "grouping/dir_and_stem.h"
#include "grouping/hash_distance.h"
#include "grouping/suggest_keep.h"

namespace vallix {
namespace {

// What an iteration compares every member with.
struct Kept {
  const Record& record;
  const std::vector<float>* embedding;
  std::optional<std::optional<DirAndStem>> pair;  // worked out on first use

  const std::optional<DirAndStem>& dir_and_stem_once() {
    if (!pair) pair = dir_and_stem(record.photo.path);
    return *pair;
  }
};

bool raw_twins(const Record& m, Kept& k) {
  if (!is_raw_extension(m.photo.path) && !is_raw_extension(k.record.photo.path)) return false;
  const auto mine = dir_and_stem(m.photo.path);
  return mine && mine == k.dir_and_stem_once();
}

bool stays(const std::vector<Record>& records, const EmbeddingCache& cache, size_t position, Kept& k,
           uint32_t threshold, const TurnedEmbedding& turned) {
  const Record& m = records[position];
  if (m.sha && k.record.sha && *m.sha == *k.record.sha) return true;
  if (raw_twins(m, k)) return true;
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
    std::vector<size_t> members = std::move(group.indices);
    while (members.size() >= 2) {
      const PhotoGroup proposal = suggest_keep(records, members);
      const Record& kept = records[members[proposal.suggested]];
      Kept k{kept, cache.empty() ? nullptr : cached_embedding(cache, kept), std::nullopt};
      std::vector<size_t> stay, leave;
      for (size_t i = 0; i < members.size(); ++i) {
        const bool is_kept = i == proposal.suggested;
        (is_kept || stays(records, cache, members[i], k, threshold, turned) ? stay : leave).push_back(members[i]);
      }
      if (stay.size() >= 2) out.push_back(suggest_keep(records, std::move(stay)));
      members = std::move(leave);
    }
  }
  return out;
}

}  // namespace vallix
