// The image embeddings of the model road kept on disk beside the scan cache:
// `embedding_cache` in one file, `turned_embedding_cache` in another (turned
// embeddings come a few at a time, at later regroups, and should not make the
// large file be written again).
//
// The floats are stored as computed, so an embedding read back is the same
// embedding bit for bit, and a regroup served from the file gives the reply
// it gives with the model's own runs. Each entry carries the stamp of the
// photo it was computed from (core/record_stamp.h); each file the identity of
// the model file, and one made with another model gives no entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/state.h"

namespace vallix {

using EmbeddingMap = decltype(ScanState::embedding_cache);
using TurnedEmbeddingMap = decltype(ScanState::turned_embedding_cache);

// The entries whose photos are among `records` with the stamps they were
// computed on, in scan order, as a file's bytes for the model `model_id`.
std::string embeddings_file_bytes(const EmbeddingMap& embeddings, const std::vector<Record>& records,
                                  std::string_view model_id);
std::string turned_embeddings_file_bytes(const TurnedEmbeddingMap& turned, const std::vector<Record>& records,
                                         std::string_view model_id);

// The entries of such a file, or none when it is faulty, of another kind or
// of another model.
EmbeddingMap parse_embeddings_file(std::string_view file, std::string_view model_id);
TurnedEmbeddingMap parse_turned_embeddings_file(std::string_view file, std::string_view model_id);

}  // namespace vallix
