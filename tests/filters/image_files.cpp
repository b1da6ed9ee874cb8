/*
 * Runs the image tools through the shell and reads back what they print, and walks a JPEG's
 * segments directly from its bytes. Paths go into the commands between single quotes, so they must
 * not contain one.
 */
#include "image_files.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/temp_dir.h"

namespace vallix::testing {

std::string output_of(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // Output read before a non-zero exit is dropped, so callers never see half a result.
  return pclose(pipe) == 0 ? out : "";
}

std::string make_image(const std::string& path, const std::string& source, const std::string& options) {
  const std::string command = "convert " + options + " " + source + " '" + path + "'";
  EXPECT_TRUE(run(command)) << command;
  return path;
}

std::string identify(const std::string& path, const std::string& format) {
  return output_of("identify -format '" + format + "' '" + path + "'");
}

std::vector<int> jpeg_markers(const std::string& path) {
  const std::string bytes = read_file(path);
  std::vector<int> markers;
  // Skips the two-byte start marker, which has no length field.
  size_t pos = 2;
  while (pos + 4 <= bytes.size() && static_cast<uint8_t>(bytes[pos]) == 0xFF) {
    const int marker = static_cast<uint8_t>(bytes[pos + 1]);
    markers.push_back(marker);
    // Compressed data follows this segment, so the walk cannot go on by lengths.
    if (marker == 0xDA) break;
    // The length counts its own two bytes but not the marker: a length of 16 moves on by 18.
    pos += 2 + (static_cast<uint8_t>(bytes[pos + 2]) << 8 | static_cast<uint8_t>(bytes[pos + 3]));
  }
  return markers;
}

}  // namespace vallix::testing
