// Content matches: photos that show the same scene although their difference
// hashes lie far apart, typically a photo and a crop or re-framing of it.
//
// Two photos match when their embeddings lie within 0.25 and one is found
// inside the other by the containment test with a score of at least 0.6.
// The search covers every scanned photo, but each photo is examined once:
// `content_results` keeps the photos examined and the matches found, so a
// later regroup only pairs the photos added since with all others. It
// remembers the files as they were examined (their record stamps): a photo
// scanned again in another state is examined again, and its old matches no
// longer count. Every regroup then turns the cached matches among the photos
// being grouped into groups of kind "content".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/app_handle.h"
#include "core/state.h"
#include "grouping/content_pairs.h"
#include "grouping/embedding_cache.h"
#include "grouping/photo_group.h"
#include "grouping/regroup_passes.h"
#include "grouping/similarity_model.h"

namespace vallix {

// Smallest containment score that confirms a match.
inline constexpr float kContainmentLimit = 0.6f;

// Embeds every scanned photo that is not a video and has no valid cached
// embedding, in parallel, from its thumbnail (else its preview), sending
// "scan-progress" of phase 3 by the progress rule (none at the start, none
// when there is nothing to embed), and stores the embeddings that succeeded.
void embed_missing(ImageEmbedder& model, const std::vector<Record>& scanned, EmbeddingCache& cache,
                   const AppHandle& app);

// The pairs whose images, decoded from thumbnails (else previews) by their
// extension, contain one another with a score of at least 0.6 in either
// direction, in pair order. A pair whose images cannot both be decoded is
// dropped.
std::vector<ContentPair> find_crop_pairs(const std::vector<Record>& scanned, const std::vector<ContentPair>& pairs);

// Joins the cached matches among the considered photos into the groups:
// a match counts when both photos are considered with the stamps they were
// examined with, neither is a video and not both already belong to a group. Connected photos form one component with
// the content similarity (1 - its largest distance) x 100; a component with a
// grouped photo joins the group of its lowest grouped photo (kind "content",
// the smaller of the two similarities), any other becomes a new group of
// kind "content", appended in component order.
void group_content_matches(const std::vector<Record>& considered, const ContentResults& content,
                           std::vector<PhotoGroup>& groups);

// The positions of the scanned photos the pass has not examined as they are
// now, ascending: those it examines at its next run.
std::vector<size_t> new_content_photos(const ScanState& state);

// Seconds spent in each step of one pass, and its pair counts, for the benchmark.
struct ContentPassTimes {
  double embedding = 0;
  double search = 0;       // the embedding test
  double containment = 0;  // decoding and the containment test
  double grouping = 0;
  size_t tested_pairs = 0;     // that passed the embedding test
  size_t confirmed_pairs = 0;  // that the containment test confirmed
};

// The pass as the regroup runs it on the model road: the search when some
// scanned photo is new, then the grouping from all cached matches. With
// `times`, the seconds of each step are added to it.
void content_pass(const ContentPassInput& input, ContentPassTimes* times = nullptr);

}  // namespace vallix
