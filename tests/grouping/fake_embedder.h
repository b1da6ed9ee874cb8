// A stand-in for the image-similarity model: embeddings looked up by image
// path and quarter turns, with a count of the calls.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "grouping/similarity_model.h"

namespace vallix::testing {

class FakeEmbedder : public ImageEmbedder {
 public:
  std::optional<std::vector<float>> embed(const std::string& image_path, uint8_t quarter_turns) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++calls;
    asked.emplace_back(image_path, quarter_turns);
    const auto it = known.find({image_path, quarter_turns});
    if (it == known.end()) return std::nullopt;
    return it->second;
  }

  std::map<std::pair<std::string, uint8_t>, std::vector<float>> known;
  std::vector<std::pair<std::string, uint8_t>> asked;
  size_t calls = 0;

 private:
  std::mutex mutex_;
};

}  // namespace vallix::testing
