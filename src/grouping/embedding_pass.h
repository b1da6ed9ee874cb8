// The embedding pass of the model road: embeds the members of similar-photo
// groups that have no embedding yet, and the turned embeddings that
// verification asks for.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/app_handle.h"
#include "grouping/embedding_cache.h"
#include "grouping/photo_group.h"
#include "grouping/similarity_model.h"

namespace vallix {

struct EmbeddingWork {
  size_t position;         // in the considered photos
  std::string_view image;  // the thumbnail, else the preview
};

// The members of every group that is not "exact" without a valid cached
// embedding, each once, in group and member order.
std::vector<EmbeddingWork> photos_without_embedding(const std::vector<Record>& records,
                                                    const std::vector<PhotoGroup>& groups, const EmbeddingCache& cache);

// Embeds the work on the data-parallel pool, sending "scan-progress" of
// phase 3 after each item by the progress rule, and stores each embedding
// that succeeded in the cache (a failed one is tried again next time).
void embed_all(ImageEmbedder& model, const std::vector<Record>& records, const std::vector<EmbeddingWork>& work,
               const AppHandle& app, EmbeddingCache& cache);

using TurnedEmbeddingCache = decltype(ScanState::turned_embedding_cache);

// What one verification asked for besides records and embeddings: per
// considered photo, bit t - 1 for each turned embedding of t quarter turns it
// asked for, and the same for those that it got none of; and where the groups
// of each group given end in the new list.
struct VerificationTrace {
  std::vector<uint8_t> asked;
  std::vector<uint8_t> missing;
  std::vector<size_t> ends;
};

// Turned embeddings for verification: each (position, turns) is computed at
// most once per call, failures included. One that succeeded is kept in
// `cache` for later calls, valid while the file's stamp is unchanged; a
// failure is tried again by the next call, as in the embedding pass.
class TurnedEmbeddings {
 public:
  TurnedEmbeddings(ImageEmbedder& model, const std::vector<Record>& records, TurnedEmbeddingCache& cache)
      : model_(model), records_(records), cache_(cache) {}
  std::optional<std::vector<float>> operator()(size_t position, uint8_t quarter_turns);

  // `verify_groups` of `groups` with these turned embeddings, their model
  // runs made on the data-parallel pool rather than one member after the
  // other on this thread: verification is run with the embeddings known so
  // far, an unknown one counting as missing; what it found missing is
  // computed in parallel, and it runs again, a few rounds at most. A round
  // that met nothing unknown gave every answer that asking gives, so its
  // groups are verification's. The first round learns each group's first
  // iteration exactly, each further round one iteration more (and a few
  // embeddings of iterations that do not happen); past the last round,
  // verification asks for what it still lacks one member after the other.
  // With `trace`, what the verification that gave the result asked for.
  std::vector<PhotoGroup> verify(const EmbeddingCache& cache, std::vector<PhotoGroup> groups, uint32_t threshold,
                                 VerificationTrace* trace = nullptr);

  // The kept embedding of (position, turns), valid for the file as it is now, or null.
  const std::vector<float>* kept(size_t position, uint8_t quarter_turns) const;

 private:
  // Keeps a result that succeeded for later calls.
  void keep(size_t position, uint8_t quarter_turns, const std::optional<std::vector<float>>& result);
  std::optional<std::vector<float>> compute(size_t position, uint8_t quarter_turns);

  ImageEmbedder& model_;
  const std::vector<Record>& records_;
  TurnedEmbeddingCache& cache_;
  std::map<std::pair<size_t, uint8_t>, std::optional<std::vector<float>>> memo_;
};

// The image the model sees for a photo: its thumbnail, else its preview.
inline const std::string& embedding_image(const Photo& photo) { return photo.thumb ? *photo.thumb : photo.preview; }

}  // namespace vallix
