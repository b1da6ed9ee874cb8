// The image embedding of a photo file, for grouping's look-alike passes.
//
// Reading the file belongs here, beside the decoders; the model work is
// analysis' `embed_decoded`. The photo is embedded as stored: its EXIF
// orientation is not applied, so that the quarter turns asked for are the
// only turns, and grouping can compare a photo with its turned copies.
#pragma once

#include <optional>
#include <string>

#include "analysis/embedding.h"
#include "analysis/session_pool.h"

namespace vallix {

// Decodes the file with the general image decoder (format by extension:
// camera RAW and HEIF files give none), turns it clockwise by `quarter_turns`
// (only the two lowest bits count), and embeds it with the similarity model's
// pool. None on any failure: unreadable or undecodable file, an image over the
// decoding limit, a failed run or a missing output. Never reports why.
std::optional<Embedding> embed_image(SessionPool& pool, const std::string& path, unsigned quarter_turns);

}  // namespace vallix
