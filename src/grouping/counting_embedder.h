// A model that passes every run on and counts those that gave an embedding,
// unturned and turned apart: the regroup writes its kept caches back only
// when it computed something they lack.
#pragma once

#include <atomic>
#include <cstdint>

#include "grouping/similarity_model.h"

namespace vallix {

class CountingEmbedder : public ImageEmbedder {
 public:
  explicit CountingEmbedder(ImageEmbedder& model) : model_(model) {}

  std::optional<std::vector<float>> embed(const std::string& image_path, uint8_t quarter_turns) override {
    std::optional<std::vector<float>> embedding = model_.embed(image_path, quarter_turns);
    if (embedding) (quarter_turns == 0 ? unturned_ : turned_).fetch_add(1, std::memory_order_relaxed);
    return embedding;
  }

  uint64_t unturned() const { return unturned_.load(std::memory_order_relaxed); }
  uint64_t turned() const { return turned_.load(std::memory_order_relaxed); }

 private:
  ImageEmbedder& model_;
  std::atomic<uint64_t> unturned_{0};
  std::atomic<uint64_t> turned_{0};
};

}  // namespace vallix
