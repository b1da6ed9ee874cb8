// The image-similarity model as the regroup uses it: loaded for one call,
// it turns an image file into an embedding (a unit-length list of floats
// whose dot product tells how alike two pictures are).
//
// The regroup only sees this interface, so its passes work the same with the
// real model, with a stand-in in tests, and without any model at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vallix {

class ImageEmbedder {
 public:
  virtual ~ImageEmbedder() = default;

  // The embedding of the image file turned clockwise by `quarter_turns`
  // (0 to 3), or none when the file cannot be read, decoded or run. Called
  // from several threads at once.
  virtual std::optional<std::vector<float>> embed(const std::string& image_path, uint8_t quarter_turns) = 0;
};

}  // namespace vallix
