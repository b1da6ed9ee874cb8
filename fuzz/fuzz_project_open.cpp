// Fuzzes opening a whole project file without a password (a sealed file
// stops before its key derivation) and checking its manifest.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "project/check_manifest.h"
#include "project/container_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto opened = vallix::container::open_container(std::string_view(reinterpret_cast<const char*>(data), size), nullptr);
  if (opened) (void)vallix::container::check_manifest(opened->manifest, opened->header.blob_count);
  return 0;
}
