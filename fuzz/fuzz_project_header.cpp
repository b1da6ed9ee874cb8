// Fuzzes the project file header reader (prefix, CBOR header, plausibility).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "project/container_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)vallix::container::read_header(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
