// One memory budget for the photos that the scan's workers decode at once.
//
// Each photo's decode is sized from its header before anything of it is
// allocated, and waits until it fits beside the decodes in flight: the
// per-image limit alone would let every processor hold a picture of up to
// 512 MiB (and its file's bytes) at the same time.
#pragma once

#include <cstdint>
#include <string>

#include "core/in_flight_budget.h"

namespace vallix {

// What the decodes in flight may hold together.
inline constexpr uint64_t kScanDecodeBudget = 1ull << 30;

// The process's one budget: every scan running draws on it.
InFlightBudget& scan_decode_budget();

// The most memory that decoding and measuring the file can take, in bytes,
// from its header: the decoded picture (bounded by the per-image limit) and
// one transient copy of it (the upright turn), plus the file's own bytes for
// the routes that read it whole (RAW, HEIF, WebP). A header that cannot be
// read counts as a photo of 16 megapixels.
uint64_t decode_memory_estimate(const std::string& path);

}  // namespace vallix
