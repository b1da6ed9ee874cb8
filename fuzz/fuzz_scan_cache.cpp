// Fuzzes the scan cache reader: the whole file's text, every entry and every
// photo record in it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/scan_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)vallix::parse_scan_cache(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
