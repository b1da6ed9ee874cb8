// Per-file analysis: one photo file decoded once, turned upright, measured by
// every analysis pass and rendered into its preview and thumbnail JPEGs.
//
// Each file is decoded exactly once; every measure and both renderings come
// from that one upright picture and its two 8-bit copies, made band by band
// in one walk over its rows (scan/analysis_pass.h); an upright 8-bit RGB JPEG
// is walked straight from its decoder. Ordinary pictures get no 1600-pixel
// preview (the page shows the file itself); RAW, HEIF and TIFF files, which
// the web view cannot show, do.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/face_measurements.h"
#include "core/image.h"
#include "scan/analysis_result.h"
#include "scan/photo_read.h"

namespace vallix {

// Bounds of the preview ("grid") and thumbnail ("thumb") renderings.
inline constexpr uint32_t kGridBound = 1600;
inline constexpr uint32_t kThumbBound = 320;

// The picture fitted into bound x bound (never enlarged), as a quality-75
// JPEG; none only when the encoder fails.
std::optional<std::vector<uint8_t>> encode_grid_jpeg(const DecodedImage& image);
std::optional<std::vector<uint8_t>> encode_thumb_jpeg(const DecodedImage& image);
std::optional<std::vector<uint8_t>> encode_fitted_jpeg(const DecodedImage& image, uint32_t bound);

// True for the files that get a grid preview because the web view cannot
// show the file itself: camera RAW, HEIF and TIFF.
bool needs_grid_preview(const std::string& path);

// Decodes and measures the file. Never fails: a file that does not decode
// gives an empty result (a RAW file keeps the date of its TIFF walk). Faces
// and eyes are measured only with `models` holding a detector. Inside a
// StopScope whose stop is asked for, decoding and measuring end early with
// an incomplete result, which the caller is expected to drop.
AnalysisResult analyse_file(const std::string& path, const FaceModels* models);

// The same for a file already read: its format, opened file and EXIF facts
// are taken from `photo` (a RAW file's bytes are consumed).
AnalysisResult analyse_photo(PhotoRead& photo, const FaceModels* models);

// The thumbnail JPEG of the file alone, exactly as `analyse_file` renders it,
// without the measurements; none when the file does not decode.
std::optional<std::vector<uint8_t>> thumbnail_jpeg(const std::string& path);

// How many times `analyse_file` ran in this process (the tests check that a
// reused cache entry really costs no analysis).
uint64_t analysed_file_count();

}  // namespace vallix
