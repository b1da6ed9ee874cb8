// One model run: a float32 tensor in, every output of the model out as a flat
// list of floats under its name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/session_pool.h"

namespace vallix {

// Output name -> the tensor's values in row-major order.
using ModelOutputs = std::unordered_map<std::string, std::vector<float>>;

namespace nn {

// Runs `pool` on `input` shaped as the four dimensions `shape` (batch,
// channels, height, width). The buffer is lent to the runtime for the run, not
// copied, and is not written to.
//
// The session is the first free one in ring order from the pool's counter, or,
// when all are busy, the one the counter names (waited for). None when the
// buffer's length is not the product of the dimensions, the run fails, or an
// output is missing or not a float32 tensor in processor memory. Everything
// made for the run is released and the session lock given back on every path.
std::optional<ModelOutputs> run_session(SessionPool& pool, std::span<const float> input,
                                        const std::array<int64_t, 4>& shape);

}  // namespace nn
}  // namespace vallix
