// Reading and filling the process-wide embedding cache (`embedding_cache` of
// `ScanState`): embeddings by photo path, each valid only for the file as it
// was scanned (see core/record_stamp.h).
#pragma once

#include <span>
#include <vector>

#include "core/state.h"

namespace vallix {

using EmbeddingCache = decltype(ScanState::embedding_cache);

// The cached embedding of the record's photo, or nullptr when there is none
// or it was computed from an earlier state of the file.
const std::vector<float>* cached_embedding(const EmbeddingCache& cache, const Record& record);

// Stores the embedding under the record's photo path, replacing any entry.
void store_embedding(EmbeddingCache& cache, const Record& record, std::vector<float> embedding);

// Embedding distance: 1 minus the dot product over the common length, summed
// in single precision from the first element on. 0 for identical pictures;
// NaN when a value is.
float embedding_distance(std::span<const float> a, std::span<const float> b);

}  // namespace vallix
