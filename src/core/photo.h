// The photo record as the whole system knows it: one `Photo` per file, with its
// nested measurement, verdict and colour records, and `Record`, which pairs a
// photo with its file digest and difference hashes. Plain values: copied whole
// where two owners need them. Their JSON form lives in photo_json.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vallix {

using u128 = unsigned __int128;

// Exposure, focus and face measurements. An absent part was not measured.
struct Measurements {
  std::optional<double> focus;
  std::optional<double> face_sharpness;
  std::optional<float> soft_share;
  std::optional<uint16_t> faces;
  std::optional<uint16_t> faces_closed;
  std::optional<float> closed_eyes;
  std::optional<float> underexposed;
  std::optional<float> overexposed;
  bool graphic = false;

  bool operator==(const Measurements&) const = default;
};

// Bad-shot scores; only grouping fills them, on the copies it returns.
struct BadShot {
  std::optional<float> blur;
  std::optional<float> closed_eyes;
  std::optional<float> underexposed;
  std::optional<float> overexposed;
  std::optional<uint16_t> faces;
  std::optional<uint16_t> faces_closed;

  bool operator==(const BadShot&) const = default;
};

// Dominant colour: hue in degrees [0, 360), coverage a share in [0, 1].
struct Colour {
  float hue = 0;
  float coverage = 0;

  bool operator==(const Colour&) const = default;
};

struct Photo {
  std::string path;   // lossy UTF-8 text of the file's path
  std::string name;   // last component of path; empty when there is none
  uint64_t size = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  int64_t taken = 0;  // seconds since the Unix epoch
  std::optional<double> blur;
  std::string preview;  // never empty: a preview JPEG or the photo itself
  std::optional<std::string> thumb;
  Measurements measurements;
  BadShot bad_shot;
  bool library = false;
  bool missing = false;
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<std::pair<uint32_t, uint32_t>> preview_dims;
  std::string format;  // extension in ASCII upper case
  std::optional<std::string> device;
  std::optional<Colour> colour;
  std::optional<std::string> kind;  // RAW extension for camera RAW files
  bool video = false;

  bool operator==(const Photo&) const = default;
};

struct Record {
  Photo photo;
  std::optional<std::string> sha;  // lower-case hex SHA-256 of the content
  std::optional<u128> phash;       // 128-bit difference hash
  // Hashes of the photo turned a quarter turn clockwise, a half turn and a
  // quarter turn counter-clockwise, in that order.
  std::optional<std::array<u128, 3>> turned;

  bool operator==(const Record&) const = default;
};

}  // namespace vallix
