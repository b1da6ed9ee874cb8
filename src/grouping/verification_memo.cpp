#include "grouping/verification_memo.h"

#include <bit>
#include <optional>
#include <span>

#include "core/parallel_each.h"

namespace vallix {
namespace {

using Answer = VerificationMemo::Answer;

// A checksum of an embedding's values; 0 for none. Each value's bits times
// its own odd number, summed: a change of any one value changes the sum, and
// the loop runs at the speed of reading the values, once per member and
// regroup.
uint64_t checksum(const std::vector<float>* embedding) {
  if (!embedding) return 0;
  uint64_t sum = embedding->size();
  for (size_t i = 0; i < embedding->size(); ++i)
    sum += uint64_t{std::bit_cast<uint32_t>((*embedding)[i]) ^ 0x9e3779b9u} * uint64_t{2 * uint32_t(i) + 1};
  return sum == 0 ? 1 : sum;
}

bool holds(const Answer& answer, const PhotoGroup& group, const std::vector<Record>& records,
           const EmbeddingCache& cache, const TurnedEmbeddings& turned, uint32_t threshold) {
  if (answer.threshold != threshold || answer.kind != group.kind || answer.suggested != group.suggested ||
      answer.members.size() != group.indices.size())
    return false;
  for (size_t slot = 0; slot < group.indices.size(); ++slot) {
    const Record& record = records[group.indices[slot]];
    if (!(record == answer.members[slot]) || checksum(cached_embedding(cache, record)) != answer.embeddings[slot])
      return false;
  }
  for (const auto& [key, sum] : answer.turned)
    if (checksum(turned.kept(group.indices[key / 4], static_cast<uint8_t>(key % 4))) != sum) return false;
  return true;
}

// The answer to keep for a group verified now, whose groups are `verified`;
// none when it met a turned embedding that could not be computed.
std::optional<Answer> answer_of(const PhotoGroup& group, std::span<const PhotoGroup> verified,
                                const std::vector<Record>& records, const EmbeddingCache& cache,
                                const TurnedEmbeddings& turned, const VerificationTrace& trace, uint32_t threshold) {
  Answer answer{group.kind, group.suggested, threshold, {}, {}, {}, {}};
  std::unordered_map<size_t, uint32_t> slot_of;
  answer.members.reserve(group.indices.size());
  answer.embeddings.reserve(group.indices.size());
  for (size_t slot = 0; slot < group.indices.size(); ++slot) {
    const size_t position = group.indices[slot];
    if (trace.missing[position]) return std::nullopt;
    const Record& record = records[position];
    answer.members.push_back(record);
    answer.embeddings.push_back(checksum(cached_embedding(cache, record)));
    slot_of.try_emplace(position, static_cast<uint32_t>(slot));
    for (uint8_t turns = 1; turns <= 3; ++turns) {
      if (!(trace.asked[position] & (1u << (turns - 1)))) continue;
      const std::vector<float>* embedding = turned.kept(position, turns);
      if (!embedding) return std::nullopt;
      answer.turned.emplace_back(static_cast<uint32_t>(slot * 4 + turns), checksum(embedding));
    }
  }
  for (PhotoGroup g : verified) {
    for (size_t& position : g.indices) position = slot_of.at(position);
    answer.groups.push_back(std::move(g));
  }
  return answer;
}

}  // namespace

std::vector<PhotoGroup> verify_remembering(TurnedEmbeddings& turned, const std::vector<Record>& records,
                                           const EmbeddingCache& cache, std::vector<PhotoGroup> groups,
                                           uint32_t threshold, std::shared_ptr<VerificationMemo>& memo) {
  const std::shared_ptr<VerificationMemo> last = std::move(memo);
  const auto remembered = [&](const PhotoGroup& g) { return g.kind != kKindExact && !g.indices.empty(); };

  // The answers that still hold, checked on the worker pool (reading only).
  std::vector<const Answer*> answers(groups.size(), nullptr);
  if (last && !last->answers.empty())
    parallel_ranges(groups.size(), 16, [&](size_t begin, size_t end) {
      for (size_t g = begin; g < end; ++g) {
        if (!remembered(groups[g])) continue;
        const auto it = last->answers.find(records[groups[g].indices[0]].photo.path);
        if (it != last->answers.end() && holds(it->second, groups[g], records, cache, turned, threshold))
          answers[g] = &it->second;
      }
    });

  // The other groups are verified now, in one call, as before.
  std::vector<PhotoGroup> fresh;
  std::vector<size_t> fresh_of;  // per group verified now, its place in `groups`
  for (size_t g = 0; g < groups.size(); ++g)
    if (!answers[g] && groups[g].kind != kKindExact) {
      fresh.push_back(groups[g]);
      fresh_of.push_back(g);
    }
  VerificationTrace trace;
  std::vector<PhotoGroup> verified =
      fresh.empty() ? std::vector<PhotoGroup>{} : turned.verify(cache, std::move(fresh), threshold, &trace);

  // Their answers to keep, made on the worker pool: each reads its own group
  // only. After a start every group is verified now, and copying each
  // member's record one group after the other took longer than verifying.
  std::vector<std::optional<Answer>> made_for(fresh_of.size());
  parallel_ranges(fresh_of.size(), 16, [&](size_t begin, size_t end) {
    for (size_t f = begin; f < end; ++f) {
      const PhotoGroup& group = groups[fresh_of[f]];
      if (!remembered(group)) continue;
      const std::span<const PhotoGroup> its(verified.begin() + (f == 0 ? 0 : trace.ends[f - 1]),
                                            verified.begin() + trace.ends[f]);
      made_for[f] = answer_of(group, its, records, cache, turned, trace, threshold);
    }
  });

  // The result in the order of the groups given.
  std::vector<PhotoGroup> out;
  out.reserve(groups.size());
  std::vector<const std::string*> still_held;
  std::vector<std::pair<const std::string*, Answer>> made;
  size_t fresh_at = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    PhotoGroup& group = groups[g];
    if (group.kind == kKindExact) {
      out.push_back(std::move(group));
      continue;
    }
    const std::string* key = remembered(group) ? &records[group.indices[0]].photo.path : nullptr;
    if (const Answer* answer = answers[g]) {
      for (PhotoGroup kept : answer->groups) {
        for (size_t& slot : kept.indices) slot = group.indices[slot];
        out.push_back(std::move(kept));
      }
      still_held.push_back(key);
      continue;
    }
    const size_t begin = fresh_at == 0 ? 0 : trace.ends[fresh_at - 1];
    const size_t end = trace.ends[fresh_at];
    if (std::optional<Answer>& answer = made_for[fresh_at++]) made.emplace_back(key, std::move(*answer));
    for (size_t v = begin; v < end; ++v) out.push_back(std::move(verified[v]));
  }

  // The memo keeps the answers of these groups only: those that held move
  // over without a copy, then the new ones.
  auto next = std::make_shared<VerificationMemo>();
  for (const std::string* key : still_held)
    if (auto node = last->answers.extract(*key); !node.empty()) next->answers.insert(std::move(node));
  for (auto& [key, answer] : made) next->answers.try_emplace(*key, std::move(answer));
  memo = std::move(next);
  return out;
}

}  // namespace vallix
