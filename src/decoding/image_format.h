// The formats of the general image decoder and how a file's format is chosen:
// from its extension, or from its leading bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vallix {

// AVIF is recognised (so its failure can say what it is) but never decoded.
enum class ImageFormat : uint8_t { Jpeg, Png, Gif, Bmp, Tiff, WebP, Avif };

// jpg/jpeg, png, gif, bmp, tif/tiff, webp and avif, ASCII case ignored.
std::optional<ImageFormat> image_format_from_extension(std::string_view path);

// The format the leading bytes identify (at least 12 are looked at when present).
std::optional<ImageFormat> image_format_from_content(std::span<const uint8_t> head);

}  // namespace vallix
