// Separable triangle-filter resize. See resample.h for what is pinned and why.
//
// One template does the filtering for every sample type and channel count:
// the 8-bit exact routines and the general form are defined to give the same
// bytes, so sharing the code keeps them from ever drifting apart. The passes
// work directly on interleaved samples (no widening of the whole image to
// four float channels).
#include "analysis/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

#include "analysis/saturating_cast.h"
#include "core/vector_kernel.h"

namespace vallix::resample {
namespace {

// Rounds a value of 0 ... 65535 to the nearest integer, halves away from
// zero, as std::round does. The fraction v - trunc(v) is exact in f32 at this
// magnitude, so comparing it with 0.5 never misjudges a value just below a
// half (which v + 0.5 would round up). Unlike std::round it needs no library
// call and vectorises.
inline uint32_t round_non_negative(float v) {
  const auto whole = static_cast<uint32_t>(v);
  return whole + (v - static_cast<float>(whole) >= 0.5f ? 1u : 0u);
}

uint8_t finish_sample(float acc, uint8_t*) {
  if (acc < 0.0f) acc = 0.0f;
  else if (acc > 255.0f) acc = 255.0f;
  return static_cast<uint8_t>(round_non_negative(acc));
}

uint16_t finish_sample(float acc, uint16_t*) {
  if (acc < 0.0f) acc = 0.0f;
  else if (acc > 65535.0f) acc = 65535.0f;
  return static_cast<uint16_t>(round_non_negative(acc));
}

// Float samples are clamped only; a NaN passes through as it came.
float finish_sample(float acc, float*) {
  if (acc < 0.0f) return 0.0f;
  if (acc > 1.0f) return 1.0f;
  return acc;
}

// The target rows a step adds into: K of them, each with its own weights
// (weight k for the step's source row k) and whether it has no terms yet.
template <int K>
struct Targets {
  float* out[K];
  const float* weights[K];
  bool fresh[K];
};

// For each of the K target rows: out[v] = (((out[v] + in_0[v] x w_0) +
// in_1[v] x w_1) + ...) + in_N-1[v] x w_N-1 for N consecutive source rows
// (`stride` samples apart): the very additions of N single-row steps in the
// same order, with one load and store of out[v] instead of N, and each source
// value read and converted once for all K rows. A fresh row's sums start from
// 0 without reading it, so rows need no clearing. This loop carries most of
// the cost of a large reduction.
template <int N, int K, class T>
VALLIX_VECTOR_KERNEL void accumulate_rows_plain(const Targets<K>& t, const T* in, size_t stride, size_t n) {
  float weight[K][N];
  for (int r = 0; r < K; ++r) {
    for (int k = 0; k < N; ++k) weight[r][k] = t.weights[r][k];
  }
  for (size_t v = 0; v < n; ++v) {
    float x[N];
    for (int k = 0; k < N; ++k) x[k] = static_cast<float>(in[k * stride + v]);
    for (int r = 0; r < K; ++r) {
      float acc = t.fresh[r] ? 0.0f : t.out[r][v];
      for (int k = 0; k < N; ++k) acc = acc + x[k] * weight[r][k];
      t.out[r][v] = acc;
    }
  }
}

#ifdef VALLIX_AVX2_KERNELS
// The loop above for 8-bit samples, written out for AVX2: each sample
// widened straight from its byte to a 32-bit lane and converted (the
// compiler's own code goes through 16 bits and shuffles), the weights held
// in registers. The same IEEE operations in the same order.
VALLIX_AVX2 inline __m256 widen8(const uint8_t* p) {
  return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

template <int N, int K>
VALLIX_AVX2 void accumulate_rows_avx2(const Targets<K>& t, const uint8_t* in, size_t stride, size_t n) {
  __m256 weight[K][N];
  for (int r = 0; r < K; ++r) {
    for (int k = 0; k < N; ++k) weight[r][k] = _mm256_set1_ps(t.weights[r][k]);
  }
  size_t v = 0;
  for (; v + 8 <= n; v += 8) {
    __m256 x[N];
    for (int k = 0; k < N; ++k) x[k] = widen8(in + k * stride + v);
    for (int r = 0; r < K; ++r) {
      __m256 acc = t.fresh[r] ? _mm256_setzero_ps() : _mm256_loadu_ps(t.out[r] + v);
      for (int k = 0; k < N; ++k) acc = _mm256_add_ps(acc, _mm256_mul_ps(x[k], weight[r][k]));
      _mm256_storeu_ps(t.out[r] + v, acc);
    }
  }
  if (v < n) {
    Targets<K> rest = t;
    for (int r = 0; r < K; ++r) rest.out[r] += v;
    accumulate_rows_plain<N, K>(rest, in + v, stride, n - v);
  }
}
#endif

template <int N, int K, class T>
void accumulate_rows(const Targets<K>& t, const T* in, size_t stride, size_t n) {
#ifdef VALLIX_AVX2_KERNELS
  if constexpr (std::is_same_v<T, uint8_t>) {
    if (have_avx2()) return accumulate_rows_avx2<N, K>(t, in, stride, n);
  }
#endif
  accumulate_rows_plain<N, K>(t, in, stride, n);
}

// Column windows of the horizontal pass, computed once per call and applied
// to every row. Each window holds `taps` weights: where `padded`, a shorter
// window is filled up with weights of 0 after its own, so that every output
// sample runs the same number of steps, free of the branch mispredictions
// that varying window lengths cause. A trailing term 0 x v adds +0 to a sum
// that is never -0, so it changes nothing as long as v is finite: true of
// every intermediate value of an integer source, not of a float source, which
// is never padded.
struct ColumnPlan {
  std::vector<uint64_t> first;
  std::vector<uint32_t> counts;
  std::vector<float> weights;  // `taps` per output column
  size_t taps = 0;
};

ColumnPlan plan_columns(uint32_t source_width, uint32_t target_width, bool padded) {
  ColumnPlan plan;
  plan.first.resize(target_width);
  plan.counts.resize(target_width);
  std::vector<std::vector<float>> windows(target_width);
  for (uint32_t x = 0; x < target_width; ++x) {
    plan.first[x] = triangle_weights(source_width, target_width, x, windows[x]);
    plan.counts[x] = static_cast<uint32_t>(windows[x].size());
    plan.taps = std::max(plan.taps, windows[x].size());
  }
  plan.weights.assign(plan.taps * target_width, 0.0f);
  for (uint32_t x = 0; x < target_width; ++x) {
    std::copy(windows[x].begin(), windows[x].end(), plan.weights.begin() + x * plan.taps);
    if (padded) plan.counts[x] = static_cast<uint32_t>(plan.taps);
  }
  return plan;
}

// Output rows filtered per strip: a strip's intermediate rows are laid out
// side by side for the horizontal pass, and its buffers are reused for the
// next strip.
constexpr uint32_t kStripRows = 16;

using Lanes = float __attribute__((vector_size(32)));
using LaneIndex = int __attribute__((vector_size(32)));

// Transposes an 8 x 8 block: t[j][i] = r[i][j]. Three rounds of shuffles
// instead of 64 single moves (the vector unit's unpack, shuffle and lane
// permutes).
[[gnu::always_inline]] inline void transpose8(const Lanes r[8], Lanes t[8]) {
  const LaneIndex lo{0, 8, 1, 9, 4, 12, 5, 13};
  const LaneIndex hi{2, 10, 3, 11, 6, 14, 7, 15};
  const LaneIndex even{0, 1, 8, 9, 4, 5, 12, 13};
  const LaneIndex odd{2, 3, 10, 11, 6, 7, 14, 15};
  const LaneIndex low_halves{0, 1, 2, 3, 8, 9, 10, 11};
  const LaneIndex high_halves{4, 5, 6, 7, 12, 13, 14, 15};
  Lanes a[8];
  for (int k = 0; k < 4; ++k) {
    a[2 * k] = __builtin_shuffle(r[2 * k], r[2 * k + 1], lo);
    a[2 * k + 1] = __builtin_shuffle(r[2 * k], r[2 * k + 1], hi);
  }
  Lanes b[8];
  for (int k = 0; k < 2; ++k) {
    b[4 * k] = __builtin_shuffle(a[4 * k], a[4 * k + 2], even);
    b[4 * k + 1] = __builtin_shuffle(a[4 * k], a[4 * k + 2], odd);
    b[4 * k + 2] = __builtin_shuffle(a[4 * k + 1], a[4 * k + 3], even);
    b[4 * k + 3] = __builtin_shuffle(a[4 * k + 1], a[4 * k + 3], odd);
  }
  for (int j = 0; j < 4; ++j) {
    t[j] = __builtin_shuffle(b[j], b[j + 4], low_halves);
    t[j + 4] = __builtin_shuffle(b[j], b[j + 4], high_halves);
  }
}

// Lays values v_begin ... v_end - 1 of the strip's n intermediate rows out
// column-wise: value v of row i goes to lanes[(v - v_begin) x kStripRows +
// i], so that the horizontal pass finds the same value of all the strip's
// rows side by side. Values from `row_values` on (read by the padded windows
// of the last columns) are 0. Lanes of rows past n take copies of row 0
// (computed but unused, as the horizontal pass's lanes of a short strip are).
VALLIX_VECTOR_KERNEL void transpose_strip(const float* const* rows, size_t row_values, uint32_t n, size_t v_begin,
                                          size_t v_end, float* lanes) {
  const float* from[kStripRows];
  for (uint32_t i = 0; i < kStripRows; ++i) from[i] = rows[i < n ? i : 0];
  const size_t stored_end = std::min(v_end, row_values);
  size_t v0 = v_begin;
  for (; v0 + 8 <= stored_end; v0 += 8) {
    float* out = lanes + (v0 - v_begin) * kStripRows;
    for (uint32_t half = 0; half < kStripRows; half += 8) {
      Lanes r[8];
      Lanes t[8];
      for (uint32_t i = 0; i < 8; ++i) __builtin_memcpy(&r[i], from[half + i] + v0, sizeof(Lanes));
      transpose8(r, t);
      for (uint32_t j = 0; j < 8; ++j) __builtin_memcpy(out + j * kStripRows + half, &t[j], sizeof(Lanes));
    }
  }
  for (size_t v = v0; v < v_end; ++v) {
    float* out = lanes + (v - v_begin) * kStripRows;
    for (uint32_t i = 0; i < kStripRows; ++i) out[i] = v < row_values ? from[i][v] : 0.0f;
  }
}

// Horizontal pass over one strip: target sample (r, x, ch) = sum over the
// window of column x, in ascending order, of weight x intermediate[r][(first
// + k) x C + ch], starting from 0, then clamped and rounded. Each sum is a
// chain of dependent additions of its own; the strip's rows are taken side by
// side, one vector lane per row, which keeps every chain's order as it is.
// Eight f32 lanes; each lane's arithmetic is the plain IEEE operation of one
// value (no contraction), only done eight at a time.
constexpr uint32_t kLaneGroups = kStripRows / 8;

// Output columns x_begin ... x_end - 1, whose windows lie in the laid-out
// values from v_begin on.
template <class T, uint32_t C>
VALLIX_VECTOR_KERNEL void horizontal_strip(const ColumnPlan& plan, const float* lanes, size_t v_begin,
                                           uint32_t x_begin, uint32_t x_end, uint32_t n, uint32_t target_width,
                                           T* target) {
  const size_t target_row = size_t{target_width} * C;
  for (uint32_t x = x_begin; x < x_end; ++x) {
    const float* w = plan.weights.data() + x * plan.taps;
    const float* column = lanes + (plan.first[x] * C - v_begin) * kStripRows;
    const uint32_t count = plan.counts[x];
    Lanes acc[C][kLaneGroups];
    for (uint32_t ch = 0; ch < C; ++ch) {
      for (uint32_t g = 0; g < kLaneGroups; ++g) acc[ch][g] = Lanes{};
    }
    for (uint32_t k = 0; k < count; ++k) {
      const float wk = w[k];
      const float* values = column + size_t{k} * C * kStripRows;
      for (uint32_t ch = 0; ch < C; ++ch) {
        for (uint32_t g = 0; g < kLaneGroups; ++g) {
          Lanes v;
          __builtin_memcpy(&v, values + ch * kStripRows + g * 8, sizeof v);
          acc[ch][g] = acc[ch][g] + wk * v;
        }
      }
    }
    float sums[C][kStripRows];
    __builtin_memcpy(sums, acc, sizeof sums);
    for (uint32_t i = 0; i < n; ++i) {
      T* out = target + i * target_row + size_t{x} * C;
      for (uint32_t ch = 0; ch < C; ++ch) out[ch] = finish_sample(sums[ch][i], static_cast<T*>(nullptr));
    }
  }
}

// Source rows a row filter takes in one step.
constexpr uint32_t kBandRows = 16;

// The two passes over a source fed top to bottom, a few rows at a time.
//
// Vertical pass: intermediate row r = sum over its window's source rows, in
// ascending order, of (sample as f32) x weight, starting from 0. A target row
// opens when the first source row of its window arrives and is complete once
// its last one has; the windows of neighbouring rows overlap, so a source row
// is added into every open row whose window holds it. Every intermediate value
// still receives its terms in ascending order however the source is cut into
// batches, so a photo fed straight from its decoder gives the same bytes as
// one filtered whole. The work goes in column chunks so that the open rows
// stay in cache, and whole runs of a row are accumulated at once so the inner
// loop runs along memory and vectorises.
//
// Every sum starts from 0, as written: the step that adds a row's first
// terms starts from 0 instead of reading the row, which is never cleared.
//
// Horizontal pass: complete rows are gathered kStripRows at a time and
// filtered into the target together.
template <class T, uint32_t C>
class RowFilter {
 public:
  RowFilter(uint32_t source_width, uint32_t source_height, uint32_t target_width, uint32_t target_height, T* target)
      : plan_(plan_columns(source_width, target_width, !std::is_floating_point_v<T>)),
        row_values_(size_t{source_width} * C),
        target_width_(target_width),
        target_height_(target_height),
        target_(target),
        // Room for the values of one run of output columns: at least one
        // whole window, and a few thousand values beside it.
        lane_values_(std::max<size_t>(plan_.taps * C, 2048) + plan_.taps * C),
        lanes_(new float[lane_values_ * kStripRows]) {
    firsts_.resize(target_height);
    offsets_.resize(size_t{target_height} + 1);
    std::vector<float> window;
    for (uint32_t r = 0; r < target_height; ++r) {
      firsts_[r] = triangle_weights(source_height, target_height, r, window);
      offsets_[r] = weights_.size();
      weights_.insert(weights_.end(), window.begin(), window.end());
    }
    offsets_[target_height] = weights_.size();
  }

  // The next `count` source rows, each `stride` samples after the previous,
  // taken a band of a few rows at a time: only the target rows whose windows
  // meet a band are open, so a whole image fed at once costs no more memory
  // than one fed by its decoder.
  void add_rows(const T* rows, size_t stride, uint32_t count) {
    for (uint32_t done = 0; done < count; done += kBandRows) {
      add_band(rows + done * stride, stride, std::min(kBandRows, count - done));
    }
  }

  // Filters the last complete rows, once every source row has been fed.
  void finish() {
    if (!done_.empty()) flush();
  }

 private:
  void add_band(const T* rows, size_t stride, uint32_t count) {
    const uint64_t j0 = fed_;
    const uint64_t j1 = fed_ + count;
    while (opened_ < target_height_ && firsts_[opened_] < j1) {
      open_.push_back(OpenRow{opened_++, spare_row()});
    }
    constexpr size_t kChunk = 4096;
    for (size_t v0 = 0; v0 < row_values_; v0 += kChunk) {
      const size_t length = std::min(kChunk, row_values_ - v0);
      const Band band{rows + v0, stride, j0, j1};
      spans_.clear();
      for (OpenRow& row : open_) spans_.push_back(span_of(row, band, v0));
      add_segments(band, length);
    }
    fed_ = j1;
    while (!open_.empty() && window_end(open_.front().r) <= fed_) {
      done_.push_back(std::move(open_.front()));
      open_.pop_front();
      if (done_.size() == kStripRows) flush();
    }
  }

  struct OpenRow {
    uint32_t r;
    std::vector<float> values;
  };

  uint64_t window_end(uint32_t r) const { return firsts_[r] + (offsets_[r + 1] - offsets_[r]); }

  // Source rows j0 ... j1 - 1 of a band, each `stride` samples apart, from
  // the column chunk's first value.
  struct Band {
    const T* rows;
    size_t stride;
    uint64_t j0, j1;
    const T* row(uint64_t j) const { return rows + (j - j0) * stride; }
  };

  // The part of an open row's window inside a band: source rows a ... b - 1;
  // weight k of the window belongs to source row first + k.
  struct Span {
    float* out;  // the row's values from the chunk's first one
    const float* weights;
    uint64_t first, a, b;
  };

  Span span_of(OpenRow& row, const Band& band, size_t v0) const {
    const uint64_t first = firsts_[row.r];
    return Span{row.values.data() + v0, weights_.data() + offsets_[row.r], first, std::max(first, band.j0),
                std::min(window_end(row.r), band.j1)};
  }

  // Adds the band's rows into the open rows' spans, in segments of source
  // rows held by the same open rows. The windows of neighbouring rows
  // overlap, so most source rows belong to two open rows: a segment's rows
  // are read and converted once for each pair (or triple) of them. Segments go in
  // ascending order, so each row still takes its own terms in ascending
  // order.
  void add_segments(const Band& band, size_t length) {
    uint64_t j = band.j0;
    size_t lo = 0;  // spans before lo end at or before j
    while (j < band.j1) {
      while (lo < spans_.size() && spans_[lo].b <= j) ++lo;
      size_t hi = lo;  // spans lo ... hi - 1 hold j (windows rise with the row)
      uint64_t next = band.j1;
      for (; hi < spans_.size() && spans_[hi].a <= j; ++hi) next = std::min(next, spans_[hi].b);
      if (hi < spans_.size()) next = std::min(next, spans_[hi].a);
      // Two rows at a time, three where an odd number remains (where the
      // windows of three rows meet), one where a single row holds the segment.
      size_t i = lo;
      for (; hi - i >= 4 || hi - i == 2; i += 2) {
        const Span* pair[2] = {&spans_[i], &spans_[i + 1]};
        run<2>(pair, band, j, next, length);
      }
      if (hi - i == 3) {
        const Span* triple[3] = {&spans_[i], &spans_[i + 1], &spans_[i + 2]};
        run<3>(triple, band, j, next, length);
      } else if (hi - i == 1) {
        const Span* single[1] = {&spans_[i]};
        run<1>(single, band, j, next, length);
      }
      j = next;
    }
  }

  // Adds source rows from ... to - 1 into K open rows that all hold them, up
  // to eight terms per fused step, each row's in ascending order; the source
  // values are read and converted once for all K rows.
  template <int K>
  void run(const Span* const* spans, const Band& band, uint64_t from, uint64_t to, size_t length) {
    for (uint64_t j = from; j < to;) {
      const uint64_t n = std::min<uint64_t>(to - j, kGroup);
      Targets<K> targets;
      for (int r = 0; r < K; ++r) {
        targets.out[r] = spans[r]->out;
        targets.weights[r] = spans[r]->weights + (j - spans[r]->first);
        targets.fresh[r] = j == spans[r]->first;
      }
      with_group_size(n, [&](auto size) { accumulate_rows<size(), K>(targets, band.row(j), band.stride, length); });
      j += n;
    }
  }

  // Calls f with std::integral_constant<int, n> for a group of 1 ... kGroup
  // source rows: one step per group, whatever its length, so that a short
  // segment costs one pass over the row like a long one.
  template <class F>
  static void with_group_size(uint64_t n, F f) {
    switch (n) {
      case 1: f(std::integral_constant<int, 1>{}); break;
      case 2: f(std::integral_constant<int, 2>{}); break;
      case 3: f(std::integral_constant<int, 3>{}); break;
      case 4: f(std::integral_constant<int, 4>{}); break;
      case 5: f(std::integral_constant<int, 5>{}); break;
      case 6: f(std::integral_constant<int, 6>{}); break;
      case 7: f(std::integral_constant<int, 7>{}); break;
      default: f(std::integral_constant<int, 8>{}); break;
    }
  }
  static constexpr uint64_t kGroup = 8;

  std::vector<float> spare_row() {
    if (spare_.empty()) return std::vector<float>(row_values_);
    std::vector<float> row = std::move(spare_.back());
    spare_.pop_back();
    return row;
  }

  // Filters the complete rows a run of output columns at a time: the source
  // values their windows cover are laid out, then filtered while that small
  // lay-out is still in cache (a whole strip's would not be).
  void flush() {
    const float* rows[kStripRows];
    const auto n = static_cast<uint32_t>(done_.size());
    for (uint32_t i = 0; i < n; ++i) rows[i] = done_[i].values.data();
    T* target = target_ + size_t{done_.front().r} * target_width_ * C;
    const size_t window_values = plan_.taps * C;
    for (uint32_t x_begin = 0; x_begin < target_width_;) {
      const size_t v_begin = plan_.first[x_begin] * C;
      const size_t v_limit = v_begin + lane_values_;
      uint32_t x_end = x_begin + 1;
      while (x_end < target_width_ && plan_.first[x_end] * C + window_values <= v_limit) ++x_end;
      const size_t v_end = plan_.first[x_end - 1] * C + window_values;
      transpose_strip(rows, row_values_, n, v_begin, v_end, lanes_.get());
      horizontal_strip<T, C>(plan_, lanes_.get(), v_begin, x_begin, x_end, n, target_width_, target);
      x_begin = x_end;
    }
    for (OpenRow& row : done_) spare_.push_back(std::move(row.values));
    done_.clear();
  }

  ColumnPlan plan_;
  size_t row_values_;
  uint32_t target_width_;
  uint32_t target_height_;
  T* target_;
  size_t lane_values_;  // values laid out per run of output columns
  std::unique_ptr<float[]> lanes_;
  std::vector<uint64_t> firsts_;
  std::vector<size_t> offsets_;  // row r's weights: weights_[offsets_[r] ... offsets_[r + 1])
  std::vector<float> weights_;
  uint64_t fed_ = 0;
  uint32_t opened_ = 0;
  std::deque<OpenRow> open_;
  std::vector<Span> spans_;  // of the open rows in the band's current chunk
  std::vector<OpenRow> done_;
  std::vector<std::vector<float>> spare_;
};

// Filters a source with at least one pixel into a target with at least one
// pixel. C is the number of interleaved channels.
template <class T, uint32_t C>
void filter(const T* source, uint32_t source_width, uint32_t source_height, T* target, uint32_t target_width,
            uint32_t target_height) {
  RowFilter<T, C> rows(source_width, source_height, target_width, target_height, target);
  rows.add_rows(source, size_t{source_width} * C, source_height);
  rows.finish();
}

template <class T>
void filter_channels(uint32_t channels, const T* source, uint32_t sw, uint32_t sh, T* target, uint32_t tw,
                     uint32_t th) {
  switch (channels) {
    case 1: filter<T, 1>(source, sw, sh, target, tw, th); break;
    case 2: filter<T, 2>(source, sw, sh, target, tw, th); break;
    case 3: filter<T, 3>(source, sw, sh, target, tw, th); break;
    default: filter<T, 4>(source, sw, sh, target, tw, th); break;
  }
}

// Resize of bare 8-bit samples, fed whole.
std::vector<uint8_t> resize_bytes(const std::vector<uint8_t>& source, uint32_t channels, uint32_t sw, uint32_t sh,
                                  uint32_t tw, uint32_t th) {
  if (sw == tw && sh == th) return source;
  RowResizer resizer(channels, sw, sh, tw, th);
  resizer.add_rows(source.data(), size_t{sw} * channels, sh);
  return resizer.take();
}

}  // namespace

uint64_t triangle_weights(uint32_t source_length, uint32_t target_length, uint32_t index,
                          std::vector<float>& weights) {
  const float scale = static_cast<float>(source_length) / static_cast<float>(target_length);
  const float centre = (static_cast<float>(index) + 0.5f) * scale;
  const float support = std::max(1.0f, scale);
  const int64_t last = int64_t{source_length} - 1;
  const int64_t first = std::clamp(saturating_cast<int64_t>(std::floor(centre - support)), int64_t{0}, last);
  int64_t end = saturating_cast<int64_t>(std::ceil(centre + support));
  end = end > first ? std::min(end, int64_t{source_length}) : first + 1;

  weights.clear();
  const float offset = centre - 0.5f;
  float sum = 0.0f;
  for (int64_t j = first; j < end; ++j) {
    const float x = std::fabs((static_cast<float>(j) - offset) / support);
    const float w = x < 1.0f ? 1.0f - x : 0.0f;
    weights.push_back(w);
    sum += w;
  }
  for (float& w : weights) w /= sum;
  return static_cast<uint64_t>(first);
}

LumaImage resize_luma(const LumaImage& image, uint32_t width, uint32_t height) {
  return LumaImage{width, height, resize_bytes(image.pixels, 1, image.width, image.height, width, height)};
}

Rgb8Image resize_rgb(const Rgb8Image& image, uint32_t width, uint32_t height) {
  return Rgb8Image{width, height, resize_bytes(image.pixels, 3, image.width, image.height, width, height)};
}

DecodedImage resize_triangle(const DecodedImage& image, uint32_t width, uint32_t height) {
  if (image.empty() || width == 0 || height == 0) return DecodedImage::zeroed(width, height, image.layout);
  if (image.width == width && image.height == height) return image;
  DecodedImage result = DecodedImage::zeroed(width, height, image.layout);
  const uint32_t c = image.channels();
  std::visit(
      [&](const auto& source) {
        using Vector = std::decay_t<decltype(source)>;
        auto& target = std::get<Vector>(result.samples);
        filter_channels(c, source.data(), image.width, image.height, target.data(), width, height);
      },
      image.samples);
  return result;
}

struct RowResizer::Filter {
  virtual ~Filter() = default;
  virtual void add_rows(const uint8_t* rows, size_t stride, uint32_t count) = 0;
  virtual void finish() = 0;
};

namespace {

template <uint32_t C>
struct ChannelFilter final : RowResizer::Filter {
  ChannelFilter(uint32_t sw, uint32_t sh, uint32_t tw, uint32_t th, uint8_t* target) : rows(sw, sh, tw, th, target) {}
  void add_rows(const uint8_t* in, size_t stride, uint32_t count) override { rows.add_rows(in, stride, count); }
  void finish() override { rows.finish(); }
  RowFilter<uint8_t, C> rows;
};

}  // namespace

// A zero target side gives no samples, a source without pixels a black
// target (no rows ever arrive), and a target of the source's own size a copy.
RowResizer::RowResizer(uint32_t channels, uint32_t source_width, uint32_t source_height, uint32_t target_width,
                       uint32_t target_height)
    : target_width_(target_width), target_height_(target_height), row_bytes_(size_t{source_width} * channels) {
  if (target_width == 0 || target_height == 0) return;
  target_.assign(size_t{target_width} * target_height * channels, 0);
  if (source_width == 0 || source_height == 0) return;
  if (source_width == target_width && source_height == target_height) {
    copy_ = true;
    return;
  }
  uint8_t* t = target_.data();
  switch (channels) {
    case 1: filter_ = std::make_unique<ChannelFilter<1>>(source_width, source_height, target_width, target_height, t); break;
    case 2: filter_ = std::make_unique<ChannelFilter<2>>(source_width, source_height, target_width, target_height, t); break;
    case 3: filter_ = std::make_unique<ChannelFilter<3>>(source_width, source_height, target_width, target_height, t); break;
    default: filter_ = std::make_unique<ChannelFilter<4>>(source_width, source_height, target_width, target_height, t); break;
  }
}

RowResizer::RowResizer(RowResizer&&) noexcept = default;
RowResizer& RowResizer::operator=(RowResizer&&) noexcept = default;
RowResizer::~RowResizer() = default;

void RowResizer::add_rows(const uint8_t* rows, size_t stride, uint32_t count) {
  if (filter_) {
    filter_->add_rows(rows, stride, count);
  } else if (copy_) {
    for (uint32_t i = 0; i < count; ++i, ++copied_) {
      std::copy(rows + i * stride, rows + i * stride + row_bytes_, target_.data() + copied_ * row_bytes_);
    }
  }
}

std::vector<uint8_t> RowResizer::take() {
  if (filter_) filter_->finish();
  filter_.reset();
  return std::move(target_);
}

WidthLimitedRows::WidthLimitedRows(uint32_t width, uint32_t height, uint32_t limit) {
  if (width > limit) {
    resized_.emplace(1, width, height, limit, scaled_height(width, height, limit));
  } else {
    whole_ = LumaImage{width, height, {}};
    whole_.pixels.reserve(size_t{width} * height);
  }
}

void WidthLimitedRows::add_rows(const uint8_t* rows, size_t stride, uint32_t count) {
  if (resized_) {
    resized_->add_rows(rows, stride, count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* row = rows + i * stride;
    whole_.pixels.insert(whole_.pixels.end(), row, row + whole_.width);
  }
}

LumaImage WidthLimitedRows::take() {
  if (!resized_) return std::move(whole_);
  return LumaImage{resized_->target_width(), resized_->target_height(), resized_->take()};
}

FitSize fit_size(uint32_t width, uint32_t height, uint32_t bound) {
  const double b = bound;
  const double a = b / width;
  const double c = b / height;
  // The minimum ignores a NaN operand (0 / 0 for an empty side and bound 0).
  const double ratio = std::isnan(a) ? c : std::isnan(c) ? a : std::min(a, c);
  auto side = [ratio](uint32_t length) {
    return std::max<uint32_t>(1, saturating_cast<uint32_t>(std::round(length * ratio)));
  };
  return FitSize{side(width), side(height)};
}

uint32_t scaled_height(uint32_t width, uint32_t height, uint32_t new_width) {
  const double scaled = std::round(static_cast<double>(height) * new_width / width);
  return std::max<uint32_t>(1, saturating_cast<uint32_t>(scaled));
}

const LumaImage& limit_width(const LumaImage& image, uint32_t limit, LumaImage& reduced) {
  if (image.width <= limit) return image;
  reduced = resize_luma(image, limit, scaled_height(image.width, image.height, limit));
  return reduced;
}

DecodedImage resize_image(const DecodedImage& image, uint32_t bound) {
  // Shrinking and growing run the same filter; only the square copy of the
  // bound's own size is special.
  if (image.width == bound && image.height == bound) return image;
  const FitSize size = fit_size(image.width, image.height, bound);
  return resize_triangle(image, size.width, size.height);
}

}  // namespace vallix::resample
