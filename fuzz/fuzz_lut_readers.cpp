// Fuzzes the two readers of the LUT import that take outside bytes: the ICC
// description reader (hostile tag offsets and lengths) and the ".cube" reader.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/path_text.h"
#include "filters/cube_reader.h"
#include "filters/icc_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto description = vallix::lut::icc_description(std::span<const uint8_t>(data, size));
  (void)vallix::lut::icc_is_srgb(description);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The import hands the reader only UTF-8 text.
  if (vallix::is_valid_utf8(text)) (void)vallix::lut::parse_cube(text);
  return 0;
}
