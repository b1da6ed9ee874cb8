// Embedding a photo file (see embed_image.h).
#include "scan/embed_image.h"

#include "decoding/decode_image.h"
#include "decoding/orientation.h"

namespace vallix {

std::optional<Embedding> embed_image(SessionPool& pool, const std::string& path, unsigned quarter_turns) {
  auto decoded = decode_image_by_extension(path);
  if (!decoded) return std::nullopt;
  // Orientation values of the clockwise turns: none, 90, 180 and 270 degrees.
  constexpr uint16_t kTurn[4] = {1, 6, 3, 8};
  const DecodedImage turned = apply_orientation(std::move(decoded->image), kTurn[quarter_turns & 3]);
  return embed_decoded(pool, turned);
}

}  // namespace vallix
