// Fuzzes the search for a RAW file's embedded JPEG rendition and the TIFF
// walk beside it, on inputs of any size: the search must stay linear in the
// input whatever start markers it holds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "decoding/raw_preview.h"
#include "decoding/raw_tiff_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  (void)vallix::read_raw_tiff_info(bytes);
  (void)vallix::find_embedded_jpegs(bytes);
  return 0;
}
