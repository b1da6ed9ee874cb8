// The RAW route: a camera RAW file stands for its largest embedded JPEG
// rendition, turned upright by the orientation of the RAW file's own TIFF
// structure. The RAW data itself is never developed.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>

#include "core/expected.h"
#include "core/image.h"
#include "decoding/raw_tiff_walk.h"

namespace vallix {

inline constexpr const char* kNoEmbeddedRendition = "no embedded rendition";

// The smallest rendition considered: a JPEG start marker nearer than this to
// the end of the file is not a candidate.
inline constexpr size_t kMinRenditionBytes = 1024;

// How far the search goes into a file that is not a camera's: the headers of
// at most this many candidates are read, each from at most this many bytes
// (a rendition's header, its EXIF and colour profile segments included, is a
// few hundred kilobytes at the most).
inline constexpr size_t kMaxRenditionCandidates = 64;
inline constexpr size_t kRenditionHeaderWindow = 1 << 20;

// The start offset of the largest embedded JPEG (the rendition runs from there
// to the end of the bytes). Every FF D8 FF at least 1024 bytes before the end
// is a candidate, nested thumbnails included; candidates are judged by their
// header alone, and the greatest width x height wins, the earliest of equal
// areas. Absent when no candidate has a readable header.
//
// Linear in the size of the bytes whatever they hold: every header is read
// from a window of kRenditionHeaderWindow bytes, and only the first
// kMaxRenditionCandidates candidates are judged (a file made of nothing but
// start markers would otherwise have every marker's header walked through the
// rest of the file). `stop`, when given, is asked between candidates and
// every few megabytes; a true answer ends the search with no rendition.
std::optional<size_t> find_embedded_jpegs(std::span<const uint8_t> bytes, const std::function<bool()>& stop = {});

struct RawPreview {
  // The TIFF walk of the file. For a container that is not TIFF-based (CR3,
  // RAF) the walk finds nothing, so the orientation and date taken recorded
  // in the rendition's own EXIF block fill in: portrait shots stay upright.
  RawTiffInfo info;
  // The upright rendition, or "no embedded rendition", or the JPEG decoder's error.
  Expected<DecodedImage> image = fail(kNoEmbeddedRendition);
};

// Walks, finds, decodes and orients the rendition of a RAW file's bytes. Only
// the best candidate is decoded; when it is broken, that is the error (the
// next-best is not tried).
RawPreview decode_raw_preview(std::span<const uint8_t> bytes, const std::function<bool()>& stop = {});

}  // namespace vallix
