// Pixel refinement: the last pass of a regroup. Where the keep suggestion
// chose a member for its pixels, it checks whether that member is merely an
// enlargement of the runner-up; if so the runner-up, the original, becomes
// the suggestion with the reason "original".
//
// Each pair of files is decoded and measured once: every verdict, undecided
// ones included, is kept in `pixel_cache` of `ScanState`, tied to both files
// as they were scanned.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/state.h"
#include "grouping/photo_group.h"
#include "core/in_flight_budget.h"
#include "grouping/regroup_passes.h"

namespace vallix {

// Pixels that pixel refinement may hold decoded at once: 96 megapixels.
inline constexpr uint64_t kPixelBudget = 96'000'000;

// A group whose suggestion was made for its pixels: its place in the group
// list, the kept photo K and the runner-up R (positions in the considered
// photos), and R's position within the group's indices.
struct PixelCandidate {
  size_t group;
  size_t kept;
  size_t runner_up;
  size_t runner_up_slot;

  bool operator==(const PixelCandidate&) const = default;
};

// A pair to measure: positions of K and R in the considered photos.
struct PixelPair {
  size_t kept;
  size_t runner_up;

  bool operator==(const PixelPair&) const = default;
};

using PixelCache = decltype(ScanState::pixel_cache);

// Reads a photo file as an 8-bit grey image, or none.
using GreyReader = std::function<std::optional<LumaImage>(const std::string& path)>;

// Every group with the reason "pixels", in list order, with its runner-up:
// the best other member by the keep order, ties to the later member.
std::vector<PixelCandidate> pixel_candidates(const std::vector<Record>& records,
                                             const std::vector<PhotoGroup>& groups);

// The cached verdict of (K, R), or none when there is no entry or it was
// measured on other versions of the files.
std::optional<PixelVerdict> cached_pixel_verdict(const PixelCache& cache, const Record& kept,
                                                 const Record& runner_up);

// The candidates' pairs without a valid cached verdict, in candidate order.
std::vector<PixelPair> uncached_pixel_pairs(const std::vector<Record>& records,
                                            const std::vector<PixelCandidate>& candidates, const PixelCache& cache);

// The photo file decoded by its content (HEIF and camera RAW files by their
// own routes) and made 8-bit grey with the Rec. 709 weights; the colour
// image is released as soon as its grey copy exists. None when it cannot be
// read or decoded.
std::optional<LumaImage> read_grey(const std::string& path);

// The verdicts of the pairs, in pair order, measured in parallel with at most
// `budget` pixels decoded at once. After each pair `progress` gets (done,
// total).
std::vector<PixelVerdict> pixels_verdicts(const std::vector<Record>& records, const std::vector<PixelPair>& pairs,
                                          const GreyReader& read, InFlightBudget& budget,
                                          const std::function<void(uint64_t, uint64_t)>& progress);

// The pass: measures the uncached pairs, stores every verdict, then moves the
// suggestion of each candidate to R with the reason "original" when the
// stored verdict is yes and neither photo is a library photo or missing.
// Sends "scan-progress" of phase 3 on the worker's clock. Returns the number
// of pairs it measured.
size_t pixels_pass(const PixelsPassInput& input, const GreyReader& read = read_grey);

// The pass as a regroup runs it: when it measured new pairs, the verdicts
// that hold for the scanned photos are saved to the scan's verdict file, so
// that the next run of the application finds them.
void pixels_pass_kept(const PixelsPassInput& input, const GreyReader& read = read_grey);

}  // namespace vallix
