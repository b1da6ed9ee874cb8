/*
 * Prepares the surroundings of the scan tests and works out the values they compare against.
 * ScanHome points the cache at a temporary folder and draws pictures with ImageMagick. After a
 * test has run the code under test, read_jpeg_info takes apart the header of a written preview,
 * and standard_tables and sha256_hex give the expected quantisation tables and file names without
 * calling that code.
 */
#include "pipeline_fixtures.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "support/image_file_fixtures.h"

namespace vallix::testing {
namespace {

// Annex K tables in natural (row by row) order.
constexpr uint16_t kLuminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                     14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                     18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                     49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr uint16_t kChrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                       24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                       99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                       99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// Natural index of the k-th coefficient in zigzag order.
constexpr uint8_t kNaturalOrder[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                       12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                       35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                       58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

}  // namespace

// In the struct env is declared after dir, so it is destroyed first and the variable is restored
// before the folder goes.
ScanHome::ScanHome() {
  std::filesystem::create_directories(dir / "photos");
  std::filesystem::create_directories(dir / "cache");
  env.set("XDG_CACHE_HOME", dir / "cache");
}

std::string ScanHome::photo(const std::string& relative, uint32_t width, uint32_t height, const std::string& pattern,
                            const std::string& options) const {
  const std::string path = photos() + "/" + relative;
  // The relative name may contain folders, as in "day/p0.jpg".
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  // Random patterns ("plasma:") are seeded from the name, so every run draws the same pictures.
  uint32_t seed = 2166136261u;
  // This is the 32-bit FNV-1a hash; the unsigned multiplication is meant to wrap.
  for (unsigned char c : relative) seed = (seed ^ c) * 16777619u;
  // Pattern and options go to the shell unquoted, so that "-quality 80" splits into two arguments.
  // The path is quoted because it may hold spaces.
  if (!run("convert -seed " + std::to_string(seed % 100000) + " -size " + size + " " + pattern + " " + options + " " +
           quote(path)))
    throw std::runtime_error("convert failed for " + path);
  return path;
}

std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With an error code a missing folder gives an empty list instead of an exception.
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    names.push_back(it->path().filename().string());
  // Directory order is unspecified, so tests could not compare the lists unsorted.
  std::sort(names.begin(), names.end());
  return names;
}

JpegInfo read_jpeg_info(const std::string& bytes) {
  JpegInfo info;
  // The at call throws on a header cut short, and the cast keeps bytes above 127 from turning
  // negative in the shifts.
  auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes.at(i)); };
  // Skips the two-byte start marker, which has no length.
  size_t i = 2;
  while (i + 4 <= bytes.size() && byte(i) == 0xFF) {
    const uint8_t marker = byte(i + 1);
    // The length counts its own two bytes but not the marker, so the segment ends at i + 2 +
    // length. One 8-bit table has length 67: 2 + 1 + 64.
    const size_t length = size_t{byte(i + 2)} << 8 | byte(i + 3);
    const size_t body = i + 4;
    if (marker == 0xDB) {
      // One segment may hold several tables. The high half of a table's first byte tells whether
      // its entries take one byte or two.
      for (size_t p = body; p < i + 2 + length;) {
        const bool wide = byte(p) >> 4;
        std::array<uint16_t, 64> table{};
        for (size_t k = 0; k < 64; ++k)
          table[k] = wide ? uint16_t(byte(p + 1 + 2 * k) << 8 | byte(p + 2 + 2 * k)) : byte(p + 1 + k);
        info.tables.push_back(table);
        p += 1 + (wide ? 128 : 64);
      }
    } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // C4, C8 and CC lie in the range of frame markers but are not frames, so the condition
      // leaves them out.
      info.frame_marker = marker;
      info.height = size_t{byte(body + 1)} << 8 | byte(body + 2);
      info.width = size_t{byte(body + 3)} << 8 | byte(body + 4);
      const size_t components = byte(body + 5);
      // A component takes three bytes: its id, the sampling byte read here, and its table number.
      for (size_t c = 0; c < components; ++c) info.sampling.push_back(byte(body + 6 + 3 * c + 1));
    } else if (marker == 0xDA) {
      // Compressed data follows the scan header without a length, so walking by segments must end
      // here.
      break;
    }
    i += 2 + length;
  }
  return info;
}

std::array<std::array<uint16_t, 64>, 2> standard_tables(int quality) {
  // Quality must be at least 1, as it is a divisor. Quality 75 gives scale 50, which turns the
  // first luminance value 16 into (16 * 50 + 50) / 100 = 8.
  const long scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  std::array<std::array<uint16_t, 64>, 2> out{};
  for (size_t k = 0; k < 64; ++k) {
    // For k = 2 this is 8, the start of the second row, so out[0][2] is made from 12.
    const uint8_t natural = kNaturalOrder[k];
    // Quality 100 gives scale 0 and would yield zero divisors without the lower bound; 255 is the
    // most an 8-bit table can hold.
    out[0][k] = static_cast<uint16_t>(std::clamp((kLuminance[natural] * scale + 50) / 100, 1L, 255L));
    out[1][k] = static_cast<uint16_t>(std::clamp((kChrominance[natural] * scale + 50) / 100, 1L, 255L));
  }
  return out;
}

std::string sha256_hex(const std::string& text) {
  // A repeated call returns 1, which is no failure, so the test is for negative values.
  if (sodium_init() < 0) throw std::runtime_error("sodium_init failed");
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

}  // namespace vallix::testing
