#include "grouping/embedding_pass.h"

#include <atomic>
#include <mutex>
#include <set>
#include <unordered_set>

#include "core/parallel_each.h"
#include "core/progress.h"
#include "grouping/verify_groups.h"

namespace vallix {
namespace {

// Rounds of verification answered with the turned embeddings known so far:
// each computes what the one before found missing. A group sheds members over
// several iterations, each asking only once the one before has answered; a
// few rounds cover nearly every group, and one that sheds a member at a time
// is left to ask.
constexpr int kRehearsals = 4;

}  // namespace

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

const std::vector<float>* TurnedEmbeddings::kept(size_t position, uint8_t quarter_turns) const {
  const Record& record = records_[position];
  const auto it = cache_.find(record.photo.path);
  if (it == cache_.end() || it->second.stamp != record_stamp(record)) return nullptr;
  const auto& cached = it->second.by_turns[quarter_turns - 1];
  return cached ? &*cached : nullptr;
}

void TurnedEmbeddings::keep(size_t position, uint8_t quarter_turns, const std::optional<std::vector<float>>& result) {
  if (!result) return;
  const Record& record = records_[position];
  const RecordStamp stamp = record_stamp(record);
  auto it = cache_.find(record.photo.path);
  if (it == cache_.end() || it->second.stamp != stamp)
    it = cache_.insert_or_assign(record.photo.path, CachedTurnedEmbeddings{stamp, {}}).first;
  it->second.by_turns[quarter_turns - 1] = result;
}

std::optional<std::vector<float>> TurnedEmbeddings::compute(size_t position, uint8_t quarter_turns) {
  if (position >= records_.size() || quarter_turns < 1 || quarter_turns > 3) return std::nullopt;
  if (const std::vector<float>* cached = kept(position, quarter_turns)) return *cached;
  std::optional<std::vector<float>> result = model_.embed(embedding_image(records_[position].photo), quarter_turns);
  keep(position, quarter_turns, result);
  return result;
}

std::vector<PhotoGroup> TurnedEmbeddings::verify(const EmbeddingCache& cache, std::vector<PhotoGroup> groups,
                                                 uint32_t threshold, VerificationTrace* trace) {
  // Notes each answer in the trace, which then tells the last verification's
  // asks. The rounds ask from several threads at once: the bits are set
  // atomically, and setting bits does not depend on the order of the asks.
  const auto traced = [&](TurnedEmbedding source) -> TurnedEmbedding {
    if (!trace) return source;
    *trace = VerificationTrace{std::vector<uint8_t>(records_.size()), std::vector<uint8_t>(records_.size()), {}};
    return [trace, source = std::move(source)](size_t position, uint8_t quarter_turns) {
      std::optional<std::vector<float>> answer = source(position, quarter_turns);
      if (position < trace->asked.size() && quarter_turns >= 1 && quarter_turns <= 3) {
        const auto bit = static_cast<uint8_t>(1u << (quarter_turns - 1));
        std::atomic_ref(trace->asked[position]).fetch_or(bit, std::memory_order_relaxed);
        if (!answer) std::atomic_ref(trace->missing[position]).fetch_or(bit, std::memory_order_relaxed);
      }
      return answer;
    };
  };
  std::vector<size_t>* ends = trace ? &trace->ends : nullptr;
  for (int round = 0; round < kRehearsals; ++round) {
    // Verification answered with what is known so far; an unknown embedding
    // counts as missing, which keeps the member. The memo and the kept
    // embeddings only change between rounds, so the groups are verified on
    // the pool; the unknown ones are gathered into a sorted set, so the model
    // runs for them whatever order they were met in.
    std::mutex unknown_lock;
    std::set<std::pair<size_t, uint8_t>> unknown;
    std::vector<PhotoGroup> verified =
        verify_groups_on_pool(records_, cache, groups, threshold, traced([&](size_t position, uint8_t quarter_turns) {
                                const auto key = std::make_pair(position, quarter_turns);
                                if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
                                if (position >= records_.size() || quarter_turns < 1 || quarter_turns > 3)
                                  return std::optional<std::vector<float>>();
                                if (const std::vector<float>* known = kept(position, quarter_turns))
                                  return std::optional<std::vector<float>>(*known);
                                const std::scoped_lock lock(unknown_lock);
                                unknown.insert(key);
                                return std::optional<std::vector<float>>();
                              }),
                              ends);
    // Every answer was the one asking gives: this is verification's result.
    if (unknown.empty()) return verified;
    const std::vector<std::pair<size_t, uint8_t>> wanted(unknown.begin(), unknown.end());
    std::vector<std::optional<std::vector<float>>> results(wanted.size());
    parallel_each(wanted.size(), [&](size_t i) {
      results[i] = model_.embed(embedding_image(records_[wanted[i].first].photo), wanted[i].second);
    });
    for (size_t i = 0; i < wanted.size(); ++i) {
      keep(wanted[i].first, wanted[i].second, results[i]);
      memo_.emplace(wanted[i], std::move(results[i]));
    }
  }
  // Asking computes and keeps what is missing, one member after the other.
  return verify_groups(
      records_, cache, std::move(groups), threshold,
      traced([this](size_t position, uint8_t quarter_turns) { return (*this)(position, quarter_turns); }), ends);
}

}  // namespace vallix
