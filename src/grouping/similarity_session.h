// The image-similarity model as each regroup loads it: a session pool made
// from "models/sscd_disc_mixup_fp16.onnx" in the resource directory, outside
// the process-wide session cache. The last pool made is kept for the next
// regroup while the file stays as it was (its device, inode, size and
// modification and change times), and let go when the file changes. A scan
// has the pool made beforehand, beside its walk, for the regroup that follows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/session_pool.h"
#include "core/app_handle.h"
#include "grouping/similarity_model.h"

namespace vallix {

// Embeds image files with a loaded pool: `embed_image` with the file turned
// the asked number of quarter turns.
class SessionEmbedder : public ImageEmbedder {
 public:
  explicit SessionEmbedder(SharedSessionPool pool) : pool_(std::move(pool)) {}
  std::optional<std::vector<float>> embed(const std::string& image_path, uint8_t quarter_turns) override;

 private:
  SharedSessionPool pool_;
};

// True when the pool's model can embed at all: one input, a float tensor
// whose declared shape admits [1, 3, 288, 288], and a first output that is a
// float tensor. A model that fails this would fail every run, so the regroup
// treats it as no model instead of embedding the whole collection in vain.
bool usable_similarity_model(const SessionPool& pool);

// The model in the resource directory, or nullptr (the road without the
// model) when there is no resource directory, the file's metadata or bytes
// cannot be read, the runtime or a session cannot be made, or the model is
// not usable. Never reports why. The file's metadata is read at every call;
// its bytes only when it differs from the file of the kept pool.
std::unique_ptr<ImageEmbedder> load_similarity_model(const AppHandle& app);
std::unique_ptr<ImageEmbedder> load_similarity_model_file(const std::string& model_path);

// Starts `load_similarity_model_file` on a task of its own and returns at
// once; the pool it makes is kept, so the next regroup only takes it. A
// regroup that asks while the pool is being made waits for it rather than
// making a second one. Nothing is reported, and a model that does not load
// is tried again by the regroup as before. Nothing happens when there is no
// resource directory.
void prepare_similarity_model(const AppHandle& app);
void prepare_similarity_model_file(const std::string& model_path);

// How many pools the loads above have made in this process, failed ones
// included: what tests and benchmarks check that a pool made beforehand was
// the one the regroup took.
uint64_t similarity_pools_made();

}  // namespace vallix
