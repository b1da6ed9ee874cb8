#include "scan/decode_budget.h"

#include <gtest/gtest.h>

#include "support/image_file_fixtures.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

// One 40 x 30 JPEG under several names: the header gives its size whatever
// the name, while the name decides the bytes a pixel and whether the file's
// own bytes count.
TEST(DecodeMemoryEstimate, ByRouteFromTheName) {
  const testing::TempDir dir;
  const std::string jpeg = testing::bytes_text(testing::make_jpeg(dir.path(), 40, 30));
  const uint64_t file = jpeg.size();
  constexpr uint64_t kPixels = 40 * 30;
  constexpr uint64_t kUnknown = 16'000'000;
  const struct {
    const char* name;
    bool written;
    uint64_t expected;
  } cases[] = {
      {"photo.jpg", true, 2 * 3 * kPixels},         {"photo.png", true, 2 * 4 * kPixels},
      {"photo.tif", true, 2 * 4 * kPixels},         {"photo.webp", true, file + 2 * 4 * kPixels},
      {"photo.heic", true, file + 2 * 4 * kPixels}, {"photo.cr2", true, file + 2 * 4 * kPixels},
      {"missing.jpg", false, 2 * 3 * kUnknown},     {"missing.webp", false, 2 * 4 * kUnknown},
  };
  for (const auto& c : cases) {
    const std::string path = c.written ? dir.write(c.name, jpeg) : dir / c.name;
    EXPECT_EQ(decode_memory_estimate(path), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vallix
