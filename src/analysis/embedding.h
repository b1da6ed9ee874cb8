// The image embedding: a unit-length list of floats per photo from the
// image-similarity model, compared by dot product to find look-alikes.
//
// The model sees the photo stretched to 288 x 288 (aspect ratio not kept) as
// planar RGB normalised with the usual ImageNet mean and deviation. Its first
// output, scaled to unit length, is the embedding; the model decides the length.
//
// This file works on a decoded image; `embed_image` (scan/embed_image.h) reads
// and turns the photo file first.
#pragma once

#include <optional>
#include <vector>

#include "analysis/session_pool.h"
#include "core/image.h"

namespace vallix {

// Unit-length (or all-zero) output of the similarity model for one photo.
using Embedding = std::vector<float>;

// Side of the similarity model's square input.
inline constexpr uint32_t kEmbeddingInputSide = 288;

// The model input for an image of any layout: resized to exactly 288 x 288,
// made 8-bit RGB, then per channel (v / 255 - mean) / std with means 0.485,
// 0.456, 0.406 and deviations 0.229, 0.224, 0.225; red plane, green plane,
// blue plane (3 x 288 x 288 floats).
std::vector<float> embedding_input(const DecodedImage& image);

// Divides every value by max(Euclidean length, 1e-9), the sum of squares
// accumulated in f32 in index order. An all-zero list stays all zeros.
void normalise_embedding(std::vector<float>& values);

// Runs the model on the image and returns its first output, normalised. None
// when the run fails, the pool names no output, or that output is missing.
std::optional<Embedding> embed_decoded(SessionPool& pool, const DecodedImage& image);

}  // namespace vallix
