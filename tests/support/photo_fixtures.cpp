/*
 * Passes RGB pictures between C++ and Python's skimage through a raw file in a temporary folder
 * that disappears on return. Loading reads the size from the front of that file, while saving
 * hands it over on the command line.
 */
#include "support/photo_fixtures.h"

#include <cstdio>
#include <cstdlib>

#include "support/temp_dir.h"

namespace vallix::testing {

std::optional<Rgb8Image> load_sample_photo(const std::string& name) {
  TempDir dir;
  const std::string raw = dir / "photo.rgb";
  // Writes the width and height as two little-endian u32, then the RGB bytes.
  const std::string command =
      "/usr/bin/python3 -c \"import sys, struct, numpy; from skimage import io, color; "
      "a = io.imread(sys.argv[1]); "
      "a = color.gray2rgb(a) if a.ndim == 2 else a[:, :, :3]; "
      "a = numpy.ascontiguousarray(a, dtype=numpy.uint8); "
      "open(sys.argv[2], 'wb').write(struct.pack('<II', a.shape[1], a.shape[0]) + a.tobytes())\" '" +
      std::string(kSkimageData) + "/" + name + "' '" + raw + "'";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  const std::string bytes = read_file(raw);
  if (bytes.size() < 8) return std::nullopt;
  Rgb8Image image;
  auto u32 = [&](size_t at) {
    // The cast to uint8_t comes first because char may be signed: 0x80 would otherwise widen to
    // 0xFFFFFF80 and spoil the higher bytes. The bytes 2C 01 00 00 give 300.
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
  };
  image.width = u32(0);
  image.height = u32(4);
  // Rejects a file whose length does not match its stated size; 2 by 3 pixels need 8 + 18 = 26
  // bytes. Widening to size_t avoids 32-bit overflow.
  if (bytes.size() != 8 + size_t{image.width} * image.height * 3) return std::nullopt;
  image.pixels.assign(bytes.begin() + 8, bytes.end());
  return image;
}

bool save_png(const Rgb8Image& image, const std::string& path) {
  TempDir dir;
  const std::string raw = dir / "photo.rgb";
  FILE* out = std::fopen(raw.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(image.pixels.data(), 1, image.pixels.size(), out) == image.pixels.size();
  // fclose is tested first so that the file is closed even after a short write; it also reports
  // errors from flushing the buffer.
  if (std::fclose(out) != 0 || !written) return false;
  const std::string command =
      "/usr/bin/python3 -c \"import sys, numpy; from skimage import io; "
      "a = numpy.fromfile(sys.argv[1], dtype=numpy.uint8).reshape(int(sys.argv[3]), int(sys.argv[4]), 3); "
      "io.imsave(sys.argv[2], a, check_contrast=False)\" '" +
      raw + "' '" + path + "' " + std::to_string(image.height) + " " + std::to_string(image.width);
  return std::system(command.c_str()) == 0;
}

}  // namespace vallix::testing
