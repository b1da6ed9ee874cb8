#include "grouping/content_pairs.h"

#include <tbb/blocked_range2d.h>
#include <tbb/enumerable_thread_specific.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/parallel_each.h"
#include "core/vector_kernel.h"
#include "grouping/embedding_cache.h"

namespace vallix {
namespace {

constexpr size_t kLanes = 8;       // photos of one block, one per lane
constexpr size_t kTile = 4;        // candidates sharing each block load
constexpr size_t kChunkBlocks = 16;  // blocks kept hot in cache while tiles pass over them
typedef float Lanes __attribute__((vector_size(kLanes * sizeof(float))));
// The same vector read from or written to memory of any float alignment.
typedef float UnalignedLanes __attribute__((vector_size(kLanes * sizeof(float)), aligned(alignof(float))));

// The photos with an embedding, in ascending position, their values laid out
// block by block: for each block of eight photos, element k of all eight, then
// element k + 1, and so on. A short last block is padded with zeros.
struct Packed {
  size_t length = 0;
  std::vector<size_t> positions;
  std::vector<float> values;

  size_t blocks() const { return (positions.size() + kLanes - 1) / kLanes; }
  const float* block(size_t b) const { return values.data() + b * length * kLanes; }
};

Packed pack(const std::vector<const std::vector<float>*>& embeddings, size_t length) {
  Packed p;
  p.length = length;
  for (size_t i = 0; i < embeddings.size(); ++i)
    if (embeddings[i]) p.positions.push_back(i);
  p.values.assign(p.blocks() * length * kLanes, 0.0f);
  for (size_t r = 0; r < p.positions.size(); ++r) {
    const float* src = embeddings[p.positions[r]]->data();
    float* dst = p.values.data() + (r / kLanes) * length * kLanes + r % kLanes;
    for (size_t k = 0; k < length; ++k) dst[k * kLanes] = src[k];
  }
  return p;
}

// Dot products of four candidates with the sixteen photos of two blocks:
// out[c * 16 + b * 8 + lane]. Every lane sums its products from element 0 on,
// one product and one sum at a time, as the plain loop does. The loops over
// the tile are unrolled so that the eight sums stay in registers.
VALLIX_VECTOR_KERNEL void dot_tile(const float* const* rows, const float* block0, const float* block1, size_t length,
                                  float* out) {
  Lanes sums[kTile][2] = {};
  for (size_t k = 0; k < length; ++k) {
    const Lanes b0 = *reinterpret_cast<const UnalignedLanes*>(block0 + k * kLanes);
    const Lanes b1 = *reinterpret_cast<const UnalignedLanes*>(block1 + k * kLanes);
#pragma GCC unroll 4
    for (size_t c = 0; c < kTile; ++c) {
      const float v = rows[c][k];
      const Lanes a = {v, v, v, v, v, v, v, v};
      sums[c][0] = sums[c][0] + a * b0;
      sums[c][1] = sums[c][1] + a * b1;
    }
  }
  UnalignedLanes* o = reinterpret_cast<UnalignedLanes*>(out);
#pragma GCC unroll 4
  for (size_t c = 0; c < kTile; ++c) {
    o[2 * c] = sums[c][0];
    o[2 * c + 1] = sums[c][1];
  }
}

struct Hit {
  size_t candidate;  // index into the candidate list
  size_t other;
  float distance;
};

std::vector<ContentPair> in_candidate_order(std::vector<Hit> hits, const std::vector<size_t>& candidates) {
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.candidate != b.candidate ? a.candidate < b.candidate : a.other < b.other;
  });
  std::vector<ContentPair> out;
  out.reserve(hits.size());
  for (const Hit& h : hits) {
    const size_t c = candidates[h.candidate];
    out.push_back({std::min(c, h.other), std::max(c, h.other), h.distance});
  }
  return out;
}

bool passes(float distance) { return distance <= kContentDistanceLimit; }

std::vector<ContentPair> tiled_search(const std::vector<const std::vector<float>*>& embeddings,
                                      const std::vector<size_t>& candidates, const std::vector<char>& is_candidate,
                                      size_t length) {
  const Packed packed = pack(embeddings, length);
  // The candidates that have an embedding, as indices into `candidates`.
  std::vector<size_t> usable;
  for (size_t c = 0; c < candidates.size(); ++c)
    if (embeddings[candidates[c]]) usable.push_back(c);
  if (usable.empty() || packed.positions.empty()) return {};

  const size_t tiles = (usable.size() + kTile - 1) / kTile;
  const size_t chunks = (packed.blocks() + kChunkBlocks - 1) / kChunkBlocks;
  // Per chunk: whether it holds a photo that is not a candidate, and its last position.
  std::vector<char> has_old(chunks, 0);
  std::vector<size_t> last(chunks, 0);
  for (size_t r = 0; r < packed.positions.size(); ++r) {
    const size_t chunk = r / (kLanes * kChunkBlocks);
    if (!is_candidate[packed.positions[r]]) has_old[chunk] = 1;
    last[chunk] = packed.positions[r];
  }
  const std::vector<float> zeros(length, 0.0f);

  tbb::enumerable_thread_specific<std::vector<Hit>> found;
  parallel_over(tbb::blocked_range2d<size_t>(0, tiles, 16, 0, chunks, 4), [&](const auto& range) {
    std::vector<Hit>& hits = found.local();
    float dots[kTile * 2 * kLanes];
    for (size_t chunk = range.cols().begin(); chunk < range.cols().end(); ++chunk) {
      const size_t first_block = chunk * kChunkBlocks;
      const size_t end_block = std::min(packed.blocks(), first_block + kChunkBlocks);
      for (size_t tile = range.rows().begin(); tile < range.rows().end(); ++tile) {
        const size_t tile_begin = tile * kTile;
        const size_t tile_size = std::min(kTile, usable.size() - tile_begin);
        const size_t lowest = candidates[usable[tile_begin]];
        // Only candidates at or below the tile's photos: every pair was tested from the lower one.
        if (!has_old[chunk] && last[chunk] <= lowest) continue;
        const float* rows[kTile];
        for (size_t c = 0; c < kTile; ++c)
          rows[c] = c < tile_size ? embeddings[candidates[usable[tile_begin + c]]]->data() : zeros.data();
        for (size_t b = first_block; b < end_block; b += 2) {
          const bool pair = b + 1 < end_block;
          dot_tile(rows, packed.block(b), packed.block(pair ? b + 1 : b), length, dots);
          for (size_t c = 0; c < tile_size; ++c) {
            const size_t h = candidates[usable[tile_begin + c]];
            for (size_t half = 0; half < (pair ? 2u : 1u); ++half) {
              for (size_t lane = 0; lane < kLanes; ++lane) {
                const size_t r = (b + half) * kLanes + lane;
                if (r >= packed.positions.size()) break;
                const size_t j = packed.positions[r];
                if (j == h || (is_candidate[j] && j < h)) continue;
                const float distance = 1.0f - dots[c * 2 * kLanes + half * kLanes + lane];
                if (passes(distance)) hits.push_back({usable[tile_begin + c], j, distance});
              }
            }
          }
        }
      }
    }
  });
  std::vector<Hit> all;
  for (auto& local : found) all.insert(all.end(), local.begin(), local.end());
  return in_candidate_order(std::move(all), candidates);
}

std::vector<char> candidate_flags(size_t count, const std::vector<size_t>& candidates) {
  std::vector<char> flags(count, 0);
  for (size_t c : candidates) flags[c] = 1;
  return flags;
}

}  // namespace

std::vector<ContentPair> find_content_pairs_plain(const std::vector<const std::vector<float>*>& embeddings,
                                                  const std::vector<size_t>& candidates) {
  const std::vector<char> is_candidate = candidate_flags(embeddings.size(), candidates);
  std::vector<std::vector<Hit>> per(candidates.size());
  parallel_each(candidates.size(), [&](size_t c) {
    const size_t h = candidates[c];
    if (!embeddings[h]) return;
    for (size_t j = 0; j < embeddings.size(); ++j) {
      if (j == h || (is_candidate[j] && j < h) || !embeddings[j]) continue;
      const float distance = embedding_distance(*embeddings[h], *embeddings[j]);
      if (passes(distance)) per[c].push_back({c, j, distance});
    }
  });
  std::vector<Hit> all;
  for (auto& hits : per) all.insert(all.end(), hits.begin(), hits.end());
  return in_candidate_order(std::move(all), candidates);
}

std::vector<ContentPair> find_content_pairs(const std::vector<const std::vector<float>*>& embeddings,
                                            const std::vector<size_t>& candidates) {
  // The tiles need one length for all; a cache that mixes lengths (a model
  // replaced between regroups) takes the plain loop over the common lengths.
  std::optional<size_t> length;
  for (const auto* e : embeddings) {
    if (!e) continue;
    if (length && *length != e->size()) return find_content_pairs_plain(embeddings, candidates);
    length = e->size();
  }
  if (!length || candidates.empty()) return {};
  return tiled_search(embeddings, candidates, candidate_flags(embeddings.size(), candidates), *length);
}

}  // namespace vallix
