// Picture files for the preview, copy and crop tests, made with ImageMagick
// and exiftool, and what those tools read back from a file.
#pragma once

#include <string>
#include <vector>

#include "support/image_file_fixtures.h"  // run(): a shell command line, true when it exits 0

namespace vallix::testing {

// Output of a shell command (stdout), "" when it fails.
std::string output_of(const std::string& command);

// `convert <source> <options> <path>`, e.g. make_image(p, "plasma:", "-size 64x48").
std::string make_image(const std::string& path, const std::string& source, const std::string& options = "");

// "WxH Q" as ImageMagick's identify reads the file (Q: estimated JPEG quality).
std::string identify(const std::string& path, const std::string& format = "%wx%h %Q");

// The marker bytes of a JPEG's segments up to the image data (0xE0 for APP0 ...).
std::vector<int> jpeg_markers(const std::string& path);

}  // namespace vallix::testing
