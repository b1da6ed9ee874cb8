/*
 * Estimates a photo's decoding memory from its header and file size, and holds the one budget
 * shared by the whole process.
 */
#include "scan/decode_budget.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/path_text.h"
#include "decoding/decode_limits.h"
#include "decoding/image_size_probe.h"
#include "decoding/photo_format.h"

namespace vallix {

InFlightBudget& scan_decode_budget() {
  static InFlightBudget budget(kScanDecodeBudget);
  return budget;
}

uint64_t decode_memory_estimate(const std::string& path) {
  constexpr uint64_t kUnknownPixels = 16'000'000;
  const PhotoFormat format = photo_format(path);
  const bool jpeg = format.image_format == ImageFormat::Jpeg;
  const bool read_whole = format.route != PhotoRoute::image || format.image_format == ImageFormat::WebP;
  const auto dims = probe_image_size(path);
  // Widened to 64 bits before multiplying; the cap below is tested on the pixel count first, so
  // the multiplication by bytes cannot overflow.
  const uint64_t pixels = dims ? uint64_t{dims->first} * dims->second : kUnknownPixels;
  // A JPEG decodes to three bytes a pixel; anything else is counted at four
  // (an alpha channel, a GIF's canvas).
  const uint64_t decoded =
      pixels >= kDecodeMemoryLimit ? kDecodeMemoryLimit : std::min(pixels * (jpeg ? 3 : 4), kDecodeMemoryLimit);
  // Stays 0 when the route does not read the whole file, stat fails, or the size is above the
  // whole-file limit.
  uint64_t file_bytes = 0;
  struct stat st {};
  if (read_whole && is_system_path(path) && ::stat(path.c_str(), &st) == 0 && st.st_size > 0 &&
      static_cast<uint64_t>(st.st_size) <= kWholeFileLimit) {
    file_bytes = static_cast<uint64_t>(st.st_size);
  }
  // A 4000 x 3000 JPEG counts 36,000,000 decoded bytes, so 72,000,000 here.
  return file_bytes + 2 * decoded;
}

}  // namespace vallix
