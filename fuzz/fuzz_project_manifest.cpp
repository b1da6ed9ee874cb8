// Fuzzes the manifest decoder and the read-back of every entry's generic
// extra and bad_shot values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "project/manifest.h"
#include "project/photo_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto manifest = vallix::container::decode_manifest(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!manifest) return 0;
  for (const auto& entry : manifest->entries) {
    (void)vallix::portable::read_extra(entry.extra);
    (void)vallix::portable::read_bad_shot(entry.bad_shot);
  }
  return 0;
}
