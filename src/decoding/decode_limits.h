// The memory limit of one decoded image. Every decoder compares the size of
// the whole decoded image, computed from the file's header, with it before it
// allocates a single pixel, so a forged header cannot claim an enormous image.
// There is no separate width or height limit.
#pragma once

#include <cstdint>

#include "core/expected.h"
#include "core/image.h"

namespace vallix {

inline constexpr uint64_t kDecodeMemoryLimit = 512ull << 20;  // 536,870,912 bytes

inline constexpr const char* kDecodeLimitText = "the image is too large to decode: it needs more than 512 MiB of memory";

// The most a whole-file read takes in: the RAW route, the HEIF decoder and the
// WebP demuxer work on a file's bytes in memory. Larger files are refused
// before anything is allocated for them (no photo comes near it; a sparse or
// forged file of many gigabytes would otherwise fail the allocation).
inline constexpr uint64_t kWholeFileLimit = 512ull << 20;

inline constexpr const char* kWholeFileLimitText = "the file is too large to read: it holds more than 512 MiB";

inline Expected<void> check_decode_limit(uint32_t width, uint32_t height, PixelLayout layout) {
  if (image_byte_size(width, height, layout) > kDecodeMemoryLimit) return fail(kDecodeLimitText);
  return {};
}

}  // namespace vallix
