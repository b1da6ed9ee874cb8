// Filtered and cropped copies of a photo: the photo itself is never changed.
// Without a destination the copy is stored beside the photo under the copy
// naming rule; with one it is written exactly there. A JPEG copy keeps the
// EXIF facts of kept_exif.h and nothing else of the photo's metadata; a PNG
// copy keeps transparency and the colour profile.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/expected.h"
#include "filters/frame.h"
#include "filters/resolved_filter.h"

namespace vallix {

class AppHandle;

// Stores a copy's bytes beside the photo by the copy naming rule and returns
// its path: the trash subsystem's `save_copy_next_to`, handed in by the
// command (tests hand in their own).
using SaveNextTo = Expected<std::string> (*)(const std::string& photo_path, std::string_view label,
                                             std::string_view extension, std::span<const uint8_t> bytes);

struct SaveRequest {
  std::string path;                   // the photo: named beside it, its EXIF read first
  std::string file;                   // the image whose pixels are used
  std::optional<std::string> filter;  // filter id
  std::optional<Frame> frame;         // crop, fractions of the upright picture
  std::string label;                  // for the copy's name
  std::optional<std::string> dest;    // exact destination
};

// The command's work. Errors in this order: "nothing to save", the filter's
// texts, the decoder's, "empty frame", the encoder's, the file system's or
// those of `save_next_to`.
Expected<std::string> save_filtered_worker(const AppHandle& app, const SaveRequest& request, SaveNextTo save_next_to);

namespace filters {

// The pixel box of a frame on a W x H picture (edges rounded half away from
// zero after clamping to 0 ... 1); none when it holds no pixel.
struct PixelBox {
  uint32_t left, top, width, height;
  bool operator==(const PixelBox&) const = default;
};
Expected<PixelBox> pixel_box(const Frame& frame, uint32_t width, uint32_t height);

// Decodes, crops, filters, encodes and writes; the path written.
Expected<std::string> render_and_save(const SaveRequest& request, const ResolvedFilter* filter,
                                      SaveNextTo save_next_to);

}  // namespace filters
}  // namespace vallix
