#include "grouping/content_matches.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/parallel_each.h"
#include "core/progress.h"
#include "grouping/containment_pairs.h"
#include "grouping/embedding_pass.h"
#include "grouping/step_clock.h"
#include "grouping/suggest_keep.h"

namespace vallix {
namespace {

// (1 - x) x 100 in single precision, rounded half away from zero; a negative
// value is 0.
uint32_t content_similarity(float largest_distance) {
  const float x = std::max(0.0f, largest_distance);
  const float v = (1.0f - x) * 100.0f;
  if (!(v > 0.0f)) return 0;
  if (v >= 4294967295.0f) return 4294967295u;
  return static_cast<uint32_t>(std::round(v));
}

// Union-find over positions 0 .. n - 1, each its own root at first.
class Roots {
 public:
  explicit Roots(size_t n) : parent_(n) {
    for (size_t i = 0; i < n; ++i) parent_[i] = i;
  }
  size_t find(size_t x) {
    size_t root = x;
    while (parent_[root] != root) root = parent_[root];
    while (x != root) {
      const size_t next = parent_[x];
      parent_[x] = root;
      x = next;
    }
    return root;
  }
  void join(size_t a, size_t b) {
    const size_t ra = find(a);
    const size_t rb = find(b);
    if (ra != rb) parent_[ra] = rb;
  }

 private:
  std::vector<size_t> parent_;
};

}  // namespace

void embed_missing(ImageEmbedder& model, const std::vector<Record>& scanned, EmbeddingCache& cache,
                   const AppHandle& app) {
  std::vector<EmbeddingWork> work;
  for (size_t i = 0; i < scanned.size(); ++i)
    if (!scanned[i].photo.video && !cached_embedding(cache, scanned[i]))
      work.push_back({i, embedding_image(scanned[i].photo)});
  // The same step as the embedding pass over the group members, with its own
  // count and clock.
  embed_all(model, scanned, work, app, cache);
}

std::vector<ContentMatch> find_crop_pairs(const std::vector<Record>& scanned, const std::vector<ContentPair>& pairs) {
  std::vector<std::string_view> images(scanned.size());
  for (const ContentPair& p : pairs)
    for (size_t position : {p.lower, p.higher}) images[position] = embedding_image(scanned[position].photo);
  const std::vector<char> confirmed = confirm_containment(images, pairs, kContainmentLimit);
  std::vector<ContentMatch> out;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (!confirmed[i]) continue;
    const Record& lower = scanned[pairs[i].lower];
    const Record& higher = scanned[pairs[i].higher];
    out.push_back({lower.photo.path, higher.photo.path, pairs[i].distance, record_stamp(lower), record_stamp(higher)});
  }
  return out;
}

void group_content_matches(const std::vector<Record>& considered, const std::vector<ContentMatch>& matches,
                           std::vector<PhotoGroup>& groups) {
  if (matches.empty() || considered.empty()) return;
  // Per considered photo: the first group that lists it, or none. Held by
  // position, since a regroup of many cached matches looks them up often.
  constexpr size_t kNoGroup = static_cast<size_t>(-1);
  std::vector<size_t> group_of(considered.size(), kNoGroup);
  for (size_t g = 0; g < groups.size(); ++g)
    for (size_t position : groups[g].indices)
      if (position < group_of.size() && group_of[position] == kNoGroup) group_of[position] = g;
  const auto grouped = [&](size_t p) { return group_of[p] != kNoGroup; };
  std::unordered_map<std::string_view, size_t> position_of;
  for (size_t i = 0; i < considered.size(); ++i) position_of[considered[i].photo.path] = i;

  Roots roots(considered.size());
  std::vector<float> largest(considered.size(), 0.0f);
  std::vector<char> met(considered.size(), 0);
  std::vector<size_t> seen;
  for (const ContentMatch& m : matches) {
    const auto a = position_of.find(m.first);
    const auto b = position_of.find(m.second);
    if (a == position_of.end() || b == position_of.end() || a->second == b->second) continue;
    // A match found on other versions of the files no longer holds.
    if (!stamp_matches(m.first_stamp, considered[a->second]) || !stamp_matches(m.second_stamp, considered[b->second]))
      continue;
    if (considered[a->second].photo.video || considered[b->second].photo.video) continue;
    if (grouped(a->second) && grouped(b->second)) continue;
    roots.join(a->second, b->second);
    for (size_t p : {a->second, b->second}) {
      if (!met[p]) {
        met[p] = 1;
        largest[p] = m.distance;
        seen.push_back(p);
      } else {
        largest[p] = std::max(largest[p], m.distance);
      }
    }
  }
  std::unordered_map<size_t, std::vector<size_t>> by_root;
  for (size_t p : seen) by_root[roots.find(p)].push_back(p);
  std::vector<std::vector<size_t>> components;
  for (auto& [root, members] : by_root) {
    std::sort(members.begin(), members.end());
    components.push_back(std::move(members));
  }
  std::sort(components.begin(), components.end());

  std::vector<PhotoGroup> added;
  for (const std::vector<size_t>& members : components) {
    float x = 0.0f;
    for (size_t p : members) x = std::max(x, largest[p]);
    const uint32_t similarity = content_similarity(x);
    const auto first_grouped = std::find_if(members.begin(), members.end(), grouped);
    if (first_grouped != members.end()) {
      PhotoGroup& joined = groups[group_of[*first_grouped]];
      std::vector<size_t> list = joined.indices;
      for (size_t p : members)
        if (!grouped(p)) list.push_back(p);
      PhotoGroup group = suggest_keep(considered, std::move(list));
      group.kind = kKindContent;
      group.similarity = std::min(group.similarity, similarity);
      joined = std::move(group);
    } else {
      PhotoGroup group = suggest_keep(considered, members);
      group.kind = kKindContent;
      group.similarity = similarity;
      added.push_back(std::move(group));
    }
  }
  for (PhotoGroup& g : added) groups.push_back(std::move(g));
}

void content_pass(const ContentPassInput& input, ContentPassTimes* times) {
  ScanState& state = input.state;
  const std::vector<Record>& scanned = state.records;
  std::vector<size_t> candidates;
  for (size_t i = 0; i < scanned.size(); ++i) {
    const auto examined = state.content_index.find(scanned[i].photo.path);
    if (examined == state.content_index.end() || !stamp_matches(examined->second, scanned[i])) candidates.push_back(i);
  }
  StepClock<ContentPassTimes> clock(times);
  if (!candidates.empty()) {
    embed_missing(input.model, scanned, state.embedding_cache, input.app);
    clock.mark(&ContentPassTimes::embedding);
    std::vector<const std::vector<float>*> embeddings(scanned.size(), nullptr);
    for (size_t i = 0; i < scanned.size(); ++i)
      if (!scanned[i].photo.video) embeddings[i] = cached_embedding(state.embedding_cache, scanned[i]);
    const std::vector<ContentPair> pairs = find_content_pairs(embeddings, candidates);
    clock.mark(&ContentPassTimes::search);
    const size_t before = state.content_results.size();
    for (ContentMatch& m : find_crop_pairs(scanned, pairs)) state.content_results.push_back(std::move(m));
    clock.mark(&ContentPassTimes::containment);
    if (times) {
      times->tested_pairs = pairs.size();
      times->confirmed_pairs = state.content_results.size() - before;
    }
    for (size_t c : candidates) state.content_index.insert_or_assign(scanned[c].photo.path, record_stamp(scanned[c]));
  }
  group_content_matches(input.considered, state.content_results, input.groups);
  clock.mark(&ContentPassTimes::grouping);
}

}  // namespace vallix
