#include "grouping/embedding_pass.h"

#include <atomic>
#include <unordered_set>

#include "core/parallel_each.h"
#include "core/progress.h"

namespace vallix {

std::vector<EmbeddingWork> photos_without_embedding(const std::vector<Record>& records,
                                                    const std::vector<PhotoGroup>& groups,
                                                    const EmbeddingCache& cache) {
  std::vector<EmbeddingWork> work;
  std::unordered_set<std::string_view> taken;
  for (const PhotoGroup& group : groups) {
    if (group.kind == kKindExact) continue;
    for (size_t position : group.indices) {
      const Record& r = records[position];
      if (cached_embedding(cache, r) || !taken.insert(r.photo.path).second) continue;
      work.push_back({position, embedding_image(r.photo)});
    }
  }
  return work;
}

void embed_all(ImageEmbedder& model, const std::vector<Record>& records, const std::vector<EmbeddingWork>& work,
               const AppHandle& app, EmbeddingCache& cache) {
  if (work.empty()) return;
  ProgressClock clock;
  const ProgressReporter report(app, clock);
  std::atomic<uint64_t> done{0};
  const uint64_t total = work.size();
  std::vector<std::optional<std::vector<float>>> results(work.size());
  parallel_each(work.size(), [&](size_t i) {
    results[i] = model.embed(std::string(work[i].image), 0);
    const uint64_t now_done = done.fetch_add(1) + 1;
    report(now_done, total);
  });
  for (size_t i = 0; i < work.size(); ++i)
    if (results[i]) store_embedding(cache, records[work[i].position], std::move(*results[i]));
}

std::optional<std::vector<float>> TurnedEmbeddings::operator()(size_t position, uint8_t quarter_turns) {
  const auto key = std::make_pair(position, quarter_turns);
  if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
  std::optional<std::vector<float>> result = compute(position, quarter_turns);
  memo_.emplace(key, result);
  return result;
}

std::optional<std::vector<float>> TurnedEmbeddings::compute(size_t position, uint8_t quarter_turns) {
  if (position >= records_.size() || quarter_turns < 1 || quarter_turns > 3) return std::nullopt;
  const Record& record = records_[position];
  const RecordStamp stamp = record_stamp(record);
  CachedTurnedEmbeddings* kept = nullptr;
  if (const auto it = cache_.find(record.photo.path); it != cache_.end() && it->second.stamp == stamp) {
    kept = &it->second;
    if (const auto& cached = kept->by_turns[quarter_turns - 1]) return cached;
  }
  std::optional<std::vector<float>> result = model_.embed(embedding_image(record.photo), quarter_turns);
  if (!result) return result;
  if (!kept) kept = &cache_.insert_or_assign(record.photo.path, CachedTurnedEmbeddings{stamp, {}}).first->second;
  kept->by_turns[quarter_turns - 1] = result;
  return result;
}

}  // namespace vallix
