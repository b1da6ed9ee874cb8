// Fuzzes the header size probe of every format it knows.
#include <cstddef>
#include <cstdint>
#include <span>

#include "decoding/byte_source.h"
#include "decoding/image_size_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vallix::MemorySource source(std::span<const uint8_t>(data, size));
  (void)vallix::probe_image_size(source);
  return 0;
}
