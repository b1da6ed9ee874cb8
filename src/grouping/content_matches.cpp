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

std::vector<ContentPair> find_crop_pairs(const std::vector<Record>& scanned, const std::vector<ContentPair>& pairs) {
  std::vector<std::string_view> images(scanned.size());
  for (const ContentPair& p : pairs)
    for (size_t position : {p.lower, p.higher}) images[position] = embedding_image(scanned[position].photo);
  const std::vector<char> confirmed = confirm_containment(images, pairs, kContainmentLimit);
  std::vector<ContentPair> out;
  for (size_t i = 0; i < pairs.size(); ++i)
    if (confirmed[i]) out.push_back(pairs[i]);
  return out;
}

void group_content_matches(const std::vector<Record>& considered, const ContentResults& content,
                           std::vector<PhotoGroup>& groups) {
  if (content.matches.empty() || considered.empty()) return;
  // Per considered photo: the first group that lists it, or none. Held by
  // position, since a regroup of many cached matches looks them up often.
  constexpr size_t kNoGroup = static_cast<size_t>(-1);
  std::vector<size_t> group_of(considered.size(), kNoGroup);
  for (size_t g = 0; g < groups.size(); ++g)
    for (size_t position : groups[g].indices)
      if (position < group_of.size() && group_of[position] == kNoGroup) group_of[position] = g;
  const auto grouped = [&](size_t p) { return group_of[p] != kNoGroup; };
  // Per examined photo: its considered position, when it is considered in the
  // state it was examined in and is not a video. Each photo's path and stamp
  // are checked here once, so the walk over the matches reads only numbers.
  constexpr size_t kNotHere = static_cast<size_t>(-1);
  std::vector<size_t> position_of(content.photos.size(), kNotHere);
  for (size_t i = 0; i < considered.size(); ++i) {
    const Record& record = considered[i];
    const auto number = content.numbers.find(record.photo.path);
    if (number == content.numbers.end()) continue;
    // A later record of the same path stands over an earlier one.
    position_of[number->second] =
        stamp_matches(content.photos[number->second].stamp, record) && !record.photo.video ? i : kNotHere;
  }

  Roots roots(considered.size());
  std::vector<float> largest(considered.size(), 0.0f);
  std::vector<char> met(considered.size(), 0);
  std::vector<size_t> seen;
  for (const ContentMatch& m : content.matches) {
    const size_t a = position_of[m.first];
    const size_t b = position_of[m.second];
    if (a == kNotHere || b == kNotHere || a == b) continue;
    if (grouped(a) && grouped(b)) continue;
    roots.join(a, b);
    for (size_t p : {a, b}) {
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

  // Each group the components form or extend, as its final member list and
  // the content similarity of the component that made the list last. A later
  // join into a group starts from the list the earlier one left and replaces
  // its group whole, so each group's keep suggestion is made once, at the
  // end, and all of them together on the worker pool.
  struct Formed {
    size_t replaces;  // the group whose place it takes, or kNoGroup for a new group
    std::vector<size_t> members;
    uint32_t similarity;
  };
  std::vector<Formed> formed;
  std::vector<size_t> formed_of(groups.size(), kNoGroup);
  for (const std::vector<size_t>& members : components) {
    float x = 0.0f;
    for (size_t p : members) x = std::max(x, largest[p]);
    const uint32_t similarity = content_similarity(x);
    const auto first_grouped = std::find_if(members.begin(), members.end(), grouped);
    if (first_grouped == members.end()) {
      formed.push_back({kNoGroup, members, similarity});
      continue;
    }
    const size_t g = group_of[*first_grouped];
    if (formed_of[g] == kNoGroup) {
      formed_of[g] = formed.size();
      formed.push_back({g, groups[g].indices, similarity});
    }
    Formed& joined = formed[formed_of[g]];
    joined.similarity = similarity;
    for (size_t p : members)
      if (!grouped(p)) joined.members.push_back(p);
  }
  std::vector<PhotoGroup> made(formed.size());
  parallel_ranges(formed.size(), 4, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      PhotoGroup group = suggest_keep(considered, std::move(formed[i].members));
      group.kind = kKindContent;
      // A joined group keeps the smaller of its own similarity and the content similarity.
      group.similarity =
          formed[i].replaces == kNoGroup ? formed[i].similarity : std::min(group.similarity, formed[i].similarity);
      made[i] = std::move(group);
    }
  });
  for (size_t i = 0; i < formed.size(); ++i) {
    if (formed[i].replaces == kNoGroup)
      groups.push_back(std::move(made[i]));
    else
      groups[formed[i].replaces] = std::move(made[i]);
  }
}

std::vector<size_t> new_content_photos(const ScanState& state) {
  const std::vector<Record>& scanned = state.records;
  const ContentResults& content = state.content_results;
  std::vector<size_t> candidates;
  for (size_t i = 0; i < scanned.size(); ++i) {
    const ContentPhoto* examined = content.examined(scanned[i].photo.path);
    if (!examined || !stamp_matches(examined->stamp, scanned[i])) candidates.push_back(i);
  }
  return candidates;
}

void content_pass(const ContentPassInput& input, ContentPassTimes* times) {
  ScanState& state = input.state;
  const std::vector<Record>& scanned = state.records;
  ContentResults& content = state.content_results;
  const std::vector<size_t> candidates = new_content_photos(state);
  StepClock<ContentPassTimes> clock(times);
  if (!candidates.empty()) {
    embed_missing(input.model, scanned, state.embedding_cache, input.app);
    clock.mark(&ContentPassTimes::embedding);
    std::vector<const std::vector<float>*> embeddings(scanned.size(), nullptr);
    for (size_t i = 0; i < scanned.size(); ++i)
      if (!scanned[i].photo.video) embeddings[i] = cached_embedding(state.embedding_cache, scanned[i]);
    const std::vector<ContentPair> pairs = find_content_pairs(embeddings, candidates);
    clock.mark(&ContentPassTimes::search);
    const std::vector<ContentPair> found = find_crop_pairs(scanned, pairs);
    clock.mark(&ContentPassTimes::containment);
    if (times) {
      times->tested_pairs = pairs.size();
      times->confirmed_pairs = found.size();
    }
    // The candidates are examined now; every other photo of a pair was
    // examined before in its current state, so it has a number already.
    std::vector<ContentPhoto> examined_now;
    examined_now.reserve(candidates.size());
    for (size_t c : candidates) examined_now.push_back({scanned[c].photo.path, record_stamp(scanned[c])});
    content.examine(examined_now);
    for (const ContentPair& p : found)
      content.matches.push_back({content.numbers.at(scanned[p.lower].photo.path),
                                 content.numbers.at(scanned[p.higher].photo.path), p.distance});
  }
  group_content_matches(input.considered, content, input.groups);
  clock.mark(&ContentPassTimes::grouping);
}

}  // namespace vallix
