#include "grouping/pixel_refinement.h"

#include <atomic>

#include "core/parallel_each.h"
#include "core/progress.h"
#include "decoding/byte_source.h"
#include "decoding/decode_for_edit.h"
#include "decoding/image_format.h"
#include "decoding/image_size_probe.h"
#include "decoding/photo_extensions.h"
#include "decoding/photo_file.h"
#include "grouping/detail_loss.h"
#include "grouping/embedding_pass.h"
#include "grouping/suggest_keep.h"
#include "scan/pixel_verdict_store.h"

namespace vallix {
namespace {

// What a photo file's header tells before it is decoded.
struct FileHeader {
  std::optional<std::pair<uint32_t, uint32_t>> size;  // as stored; none when the header tells nothing
  bool decodes_at_size = false;  // the decode is certain to give exactly these pixels (perhaps turned)
};

// Only a JPEG or PNG, recognised by its first bytes as the general decoder
// recognises it, on the decoder's road for ordinary files (not HEIF or camera
// RAW, which have their own), is trusted to decode at its stored size: its
// frame header and the decoder's output agree.
FileHeader read_header(const std::string& path) {
  FileHeader header;
  auto file = PhotoFile::open(path);
  if (!file) return header;
  FileSource source(*file);
  header.size = probe_image_size(source);
  if (!header.size || is_heic_extension(path) || is_raw_extension(path)) return header;
  uint8_t head[16];
  const long got = file->read_at(0, head, sizeof head);
  if (got <= 0) return header;
  const auto format = image_format_from_content(std::span<const uint8_t>(head, static_cast<size_t>(got)));
  header.decodes_at_size = format == ImageFormat::Jpeg || format == ImageFormat::Png;
  return header;
}

// Pixels a photo file will occupy once decoded, from its header; the whole
// budget when the header tells nothing, so that such a file is decoded alone.
uint64_t expected_pixels(const FileHeader& header, uint64_t otherwise) {
  return header.size ? uint64_t{header.size->first} * header.size->second : otherwise;
}

// True when both headers already show that the pair's ratio lies outside the
// tested range: the verdict is none, as the decoded images would give.
bool untested_by_headers(const FileHeader& kept, const FileHeader& runner_up) {
  if (!kept.decodes_at_size || !runner_up.decodes_at_size) return false;
  return !enlargement_ratio_tested(
      enlargement_ratio(kept.size->first, kept.size->second, runner_up.size->first, runner_up.size->second));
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

std::optional<PixelVerdict> cached_pixel_verdict(const PixelCache& cache, const Record& kept, const Record& runner_up) {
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
    const FileHeader kept_header = read_header(kept_path);
    const FileHeader runner_header = read_header(runner_path);
    // Pairs whose sizes are out of the tested range are settled without a
    // decode: most candidate pairs differ too little in size to be tested.
    if (!untested_by_headers(kept_header, runner_header)) {
      const uint64_t whole = budget.limit();
      const auto lease = budget.acquire(expected_pixels(kept_header, whole) + expected_pixels(runner_header, whole));
      if (auto kept = read(kept_path)) {
        if (auto runner_up = read(runner_path)) verdicts[i] = enlargement_verdict(*kept, *runner_up);
      }
    }
    progress(done.fetch_add(1) + 1, total);
  });
  return verdicts;
}

size_t pixels_pass(const PixelsPassInput& input, const GreyReader& read) {
  const std::vector<Record>& records = input.considered;
  const std::vector<PixelCandidate> candidates = pixel_candidates(records, input.groups);
  const std::vector<PixelPair> pairs = uncached_pixel_pairs(records, candidates, input.state.pixel_cache);
  if (!pairs.empty()) {
    InFlightBudget budget(kPixelBudget);
    const std::vector<PixelVerdict> verdicts =
        pixels_verdicts(records, pairs, read, budget,
                        [&](uint64_t done, uint64_t total) { ProgressReporter(input.app, input.clock)(done, total); });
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
  return pairs.size();
}

void pixels_pass_kept(const PixelsPassInput& input, const GreyReader& read) {
  if (pixels_pass(input, read) == 0) return;
  const ScanState& state = input.state;
  if (state.pixel_verdicts_file) save_pixel_verdicts(state.pixel_verdicts_file, state.pixel_cache, state.records);
}

}  // namespace vallix
