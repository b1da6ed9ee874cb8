#include "filters/reference_picture.h"

#include "core/paths.h"
#include "core/temporary_file.h"
#include "decoding/encode_png.h"

namespace vallix::lut {

std::vector<uint8_t> reference_pixels() {
  std::vector<uint8_t> pixels(size_t{kReferenceSide} * kReferenceSide * 3);
  auto level = [](uint32_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); };
  for (uint32_t i = 0; i < kReferenceSide * kReferenceSide; ++i) {
    pixels[size_t{i} * 3] = level(i % 64);
    pixels[size_t{i} * 3 + 1] = level(i / 64 % 64);
    pixels[size_t{i} * 3 + 2] = level(i / 4096);
  }
  return pixels;
}

Expected<void> save_lut_reference(const std::string& dest) {
  // Encoded in memory first: a picture that cannot be encoded leaves `dest` untouched.
  auto png = encode_png(kReferenceSide, kReferenceSide, false, reference_pixels());
  if (!png) return std::move(png).take_error();
  // Renamed over `dest` once complete, so a failed write leaves what was there.
  return write_file_replacing(containing_folder(dest), dest, *png, ".vallix-save");
}

}  // namespace vallix::lut
