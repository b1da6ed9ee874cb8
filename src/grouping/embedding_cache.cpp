/*
 * Ties each embedding to the file state it was computed from: storing saves the record's stamp
 * beside the values, and a lookup whose record no longer matches that stamp finds nothing.
 */
#include "grouping/embedding_cache.h"

#include <algorithm>

namespace vallix {

const std::vector<float>* cached_embedding(const EmbeddingCache& cache, const Record& record) {
  const auto it = cache.find(record.photo.path);
  if (it == cache.end() || !stamp_matches(it->second.stamp, record)) return nullptr;
  return &it->second.embedding;
}

void store_embedding(EmbeddingCache& cache, const Record& record, std::vector<float> embedding) {
  cache.insert_or_assign(record.photo.path, CachedEmbedding{record_stamp(record), std::move(embedding)});
}

float embedding_distance(std::span<const float> a, std::span<const float> b) {
  const size_t n = std::min(a.size(), b.size());
  float dot = 0.0f;
  // The tiled pair search relies on this order of additions to reach bit-identical distances. If
  // either list is empty, nothing is added and the distance is 1.
  for (size_t i = 0; i < n; ++i) dot += a[i] * b[i];
  return 1.0f - dot;
}

}  // namespace vallix
