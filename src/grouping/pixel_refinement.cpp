#include "grouping/pixel_refinement.h"

#include <atomic>

#include "core/parallel_each.h"
#include "grouping/detail_loss.h"
#include "grouping/embedding_pass.h"
#include "grouping/suggest_keep.h"
#include "decoding/decode_for_edit.h"
#include "decoding/image_size_probe.h"
#include "core/progress.h"

namespace vallix {
namespace {

// Pixels a photo file will occupy once decoded, from its header; the whole
// budget when the header tells nothing, so that such a file is decoded alone.
uint64_t expected_pixels(const std::string& path, uint64_t otherwise) {
  const auto size = probe_image_size(path);
  return size ? uint64_t{size->first} * size->second : otherwise;
}

}  // namespace

std::vector<PixelCandidate> pixel_candidates(const std::vector<Record>& records,
                                             const std::vector<PhotoGroup>& groups) {
  std::vector<PixelCandidate> out;
  for (size_t g = 0; g < groups.size(); ++g) {
    const PhotoGroup& group = groups[g];
    if (group.reason != kReasonPixels || group.suggested >= group.indices.size()) continue;
    const size_t slot = runner_up_position(records, group.indices, group.suggested);
    if (slot >= group.indices.size()) continue;
    out.push_back({g, group.indices[group.suggested], group.indices[slot], slot});
  }
  return out;
}

std::optional<PixelVerdict> cached_pixel_verdict(const PixelCache& cache, const Record& kept,
                                                 const Record& runner_up) {
  const auto it = cache.find({kept.photo.path, runner_up.photo.path});
  if (it == cache.end() || !stamp_matches(it->second.kept, kept) || !stamp_matches(it->second.runner_up, runner_up))
    return std::nullopt;
  return it->second.verdict;
}

std::vector<PixelPair> uncached_pixel_pairs(const std::vector<Record>& records,
                                            const std::vector<PixelCandidate>& candidates, const PixelCache& cache) {
  std::vector<PixelPair> out;
  for (const PixelCandidate& c : candidates)
    if (!cached_pixel_verdict(cache, records[c.kept], records[c.runner_up])) out.push_back({c.kept, c.runner_up});
  return out;
}

std::optional<LumaImage> read_grey(const std::string& path) {
  auto decoded = decode_for_edit(path);
  if (!decoded) return std::nullopt;
  // Straight from the decoded samples to grey, pixel by pixel: no full-size
  // colour copy is made on the way.
  LumaImage grey = to_luma8(decoded->image);
  return grey;
}

std::vector<PixelVerdict> pixels_verdicts(const std::vector<Record>& records, const std::vector<PixelPair>& pairs,
                                          const GreyReader& read, InFlightBudget& budget,
                                          const std::function<void(uint64_t, uint64_t)>& progress) {
  std::vector<PixelVerdict> verdicts(pairs.size(), PixelVerdict::none);
  std::atomic<uint64_t> done{0};
  const uint64_t total = pairs.size();
  parallel_each(pairs.size(), [&](size_t i) {
    const std::string& kept_path = records[pairs[i].kept].photo.path;
    const std::string& runner_path = records[pairs[i].runner_up].photo.path;
    {
      const uint64_t whole = budget.limit();
      const auto lease =
          budget.acquire(expected_pixels(kept_path, whole) + expected_pixels(runner_path, whole));
      if (auto kept = read(kept_path)) {
        if (auto runner_up = read(runner_path)) verdicts[i] = enlargement_verdict(*kept, *runner_up);
      }
    }
    progress(done.fetch_add(1) + 1, total);
  });
  return verdicts;
}

void pixels_pass(const PixelsPassInput& input, const GreyReader& read) {
  const std::vector<Record>& records = input.considered;
  const std::vector<PixelCandidate> candidates = pixel_candidates(records, input.groups);
  const std::vector<PixelPair> pairs = uncached_pixel_pairs(records, candidates, input.state.pixel_cache);
  if (!pairs.empty()) {
    InFlightBudget budget(kPixelBudget);
    const std::vector<PixelVerdict> verdicts =
        pixels_verdicts(records, pairs, read, budget, [&](uint64_t done, uint64_t total) {
          ProgressReporter(input.app, input.clock)(done, total);
        });
    for (size_t i = 0; i < pairs.size(); ++i) {
      const Record& kept = records[pairs[i].kept];
      const Record& runner_up = records[pairs[i].runner_up];
      input.state.pixel_cache.insert_or_assign(
          {kept.photo.path, runner_up.photo.path},
          CachedPixelVerdict{record_stamp(kept), record_stamp(runner_up), verdicts[i]});
    }
  }
  for (const PixelCandidate& c : candidates) {
    const Photo& kept = records[c.kept].photo;
    const Photo& runner_up = records[c.runner_up].photo;
    if (kept.library || kept.missing || runner_up.library || runner_up.missing) continue;
    if (cached_pixel_verdict(input.state.pixel_cache, records[c.kept], records[c.runner_up]) != PixelVerdict::yes)
      continue;
    PhotoGroup& group = input.groups[c.group];
    group.suggested = c.runner_up_slot;
    group.reason = kReasonOriginal;
  }
}

}  // namespace vallix
