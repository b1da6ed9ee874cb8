/*
 * Turns a picked file into a ".cube" file of the library. import checks the size, then either
 * converts a reference picture to text or checks that the file parses as a table, and passes the
 * bytes with a cleaned name to store. The library folder is touched only in store, so a source
 * that is refused leaves nothing behind. The conversion gives the same text for the same pixels,
 * which lets store recognise a picture that was imported before.
 */
#include "filters/lut_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>

#include "core/name_text.h"
#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/temporary_file.h"
#include "decoding/decode_image.h"
#include "decoding/photo_extensions.h"
#include "decoding/photo_file.h"
#include "filters/cube_reader.h"
#include "filters/icc_description.h"

namespace vallix::lut {
namespace {

// The extension only chooses between the picture path and the text path; the decoder then goes by
// the content.
bool is_reference_extension(std::string_view path) {
  const auto lower = file_extension_lower(path);
  return lower && (*lower == "png" || *lower == "tif" || *lower == "tiff" || *lower == "jpg" || *lower == "jpeg");
}

// 0 ... 1 for sample i of any layout.
float unit_sample(const DecodedImage& image, size_t i) {
  switch (bytes_per_sample(image.layout)) {
    case 1:
      return static_cast<float>(image.u8()[i]) / 255.0f;
    case 2:
      return static_cast<float>(image.u16()[i]) / 65535.0f;
    default:
      // Float samples are passed on as they are, neither scaled nor clamped.
      return image.f32()[i];
  }
}

// to_chars ignores the locale, so the decimal separator is a point, as ".cube" requires; 128/255
// becomes 0.501961. The buffer has room for the largest finite float, and on an error nothing is
// appended.
void append_fixed6(std::string& out, float value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  out.append(buffer, error == std::errc() ? end : buffer);
}

Expected<std::string> reference_picture_text(const std::string& path) {
  auto decoded = decode_image_by_content(path);
  if (!decoded) return std::move(decoded).take_error();
  if (decoded->icc_profile) {
    const auto description = icc_description(*decoded->icc_profile);
    // Reading the description here is valid because icc_is_srgb returns true when there is none.
    if (!icc_is_srgb(description)) return fail("exported in " + *description + ": export it again in sRGB");
  }
  return reference_cube_text(decoded->image);
}

}  // namespace

Expected<std::string> reference_cube_text(const DecodedImage& image) {
  uint32_t level = 0;
  // A 512 × 512 picture is level 8: its table has size 64, and 64³ = 262144 is exactly its number
  // of pixels. This equality holds for every level, since (L²)³ = (L³)².
  for (uint32_t l = 2; l <= 12; ++l)
    if (image.width == l * l * l && image.height == image.width) level = l;
  if (level == 0)
    return fail("a " + std::to_string(image.width) + " × " + std::to_string(image.height) +
                " image is not a reference image (512 × 512 from Vallix)");
  const uint32_t side = image.width;
  const uint32_t channels = image.channels();
  std::string text;
  // A row of values from 0 to 1 takes 27 bytes: three numbers of 8 characters, two spaces and the
  // line end. The 64 bytes cover the two header lines.
  text.reserve(size_t{side} * side * 27 + 64);
  text += "TITLE \"From a reference image\"\nLUT_3D_SIZE ";
  text += std::to_string(level * level);
  text += '\n';
  const size_t pixels = size_t{side} * side;
  // Pixels become rows from left to right and top to bottom. A ".cube" table changes red fastest,
  // so the picture must hold its colours in that order.
  for (size_t i = 0; i < pixels; ++i) {
    const size_t at = i * channels;
    float rgb[3];
    // One or two channels mean grey, with or without alpha, so the first sample serves all three
    // colours; alpha is not read in either branch.
    if (channels <= 2) {
      rgb[0] = rgb[1] = rgb[2] = unit_sample(image, at);
    } else {
      for (int c = 0; c < 3; ++c) rgb[c] = unit_sample(image, at + c);
    }
    for (int c = 0; c < 3; ++c) {
      if (c) text += ' ';
      append_fixed6(text, rgb[c]);
    }
    text += '\n';
  }
  return text;
}

std::string clean_stem(std::string_view stem) {
  const std::string cleaned = clean_name_part(stem);
  std::string_view view = cleaned;
  while (!view.empty() && view[0] == '.') view.remove_prefix(1);
  // Trimmed again because white space may follow the removed dots: ". Film" becomes "Film".
  view = trim_white_space(view);
  return view.empty() ? std::string("LUT") : std::string(view);
}

Expected<LutEntry> store(std::span<const uint8_t> content, const std::string& stem, const std::string& folder) {
  if (!is_system_path(folder)) return fail(os_error_text(EINVAL));
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(os_error_text(ec.value()));
  // The first name has no number, so the sequence is "Film.cube", "Film 2.cube", "Film 3.cube".
  for (int n = 1; n <= 999; ++n) {
    const std::string name = n == 1 ? stem + ".cube" : stem + " " + std::to_string(n) + ".cube";
    const std::string path = path_join(folder, name);
    // O_EXCL makes the test for a free name and the creation one step, so two imports at once
    // cannot both take the same name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      Expected<void> written = write_all(fd, content);
      // close can report a write error that came late, so it counts as a failure, but it does not
      // replace an earlier error from write_all.
      if (::close(fd) != 0 && written) written = fail(last_os_error_text());
      if (!written) {
        // Our own half-written file would look like a different LUT under this name for ever.
        ::unlink(path.c_str());
        return std::move(written).take_error();
      }
      return lut_entry(name);
    }
    // Only a taken name is worth another number; a full disk or a missing permission would fail
    // for the next one too.
    if (errno != EEXIST) return fail(last_os_error_text());
    // The same bytes under this name are this LUT, imported before.
    auto existing = read_whole_file(path);
    // The sizes are compared first because std::equal takes no end for the second range. A file
    // that cannot be read counts as different, and the next number is tried.
    if (existing && existing->size() == content.size() &&
        std::equal(existing->begin(), existing->end(), content.begin()))
      return lut_entry(name);
  }
  return fail("no free file name");
}

Expected<LutEntry> import(const std::string& path, const std::string& folder) {
  struct stat st {};
  if (!is_system_path(path)) return fail(os_error_text(EINVAL));
  if (::stat(path.c_str(), &st) != 0) return fail(last_os_error_text());
  // Checked from the metadata, before any of the file is read, and for pictures as well.
  if (static_cast<uint64_t>(st.st_size) > kMaxLutFileSize) return fail(kLutTooLarge);

  std::vector<uint8_t> content;
  if (is_reference_extension(path)) {
    auto text = reference_picture_text(path);
    if (!text) return std::move(text).take_error();
    content.assign(text->begin(), text->end());
  } else {
    auto bytes = read_whole_file(path);
    if (!bytes) return std::move(bytes).take_error();
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!is_valid_utf8(text)) return fail(kNotText);
    // The parsed table is dropped: parsing only proves that the file can be loaded later, while
    // the original bytes are what gets stored.
    if (auto parsed = parse_cube(text); !parsed) return std::move(parsed).take_error();
    content = std::move(*bytes);
  }

  const auto stem = path_stem(path);
  // A stem that is not UTF-8 is replaced by an empty one, which clean_stem turns into "LUT";
  // list() would skip a name that is not UTF-8.
  const std::string source_stem = stem && is_valid_utf8(*stem) ? std::string(*stem) : std::string();
  return store(content, clean_stem(source_stem), folder);
}

}  // namespace vallix::lut
