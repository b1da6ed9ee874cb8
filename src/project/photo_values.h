// The `extra` and `bad_shot` values of a manifest entry: the photo members
// that have no place of their own in the entry, written from a `Photo` on
// export and read back all-or-nothing on import.
#pragma once

#include <optional>
#include <string>

#include "core/photo.h"
#include "project/manifest.h"

namespace vallix::portable {

// The members an `extra` value carries. The defaults are the empty record.
struct ExtraMembers {
  std::string name;
  uint32_t width = 0;
  uint32_t height = 0;
  std::string format;
  std::optional<std::string> device;
  std::optional<std::string> kind;
  std::optional<double> lat;
  std::optional<double> lon;
  Measurements measurements;
  std::optional<Colour> colour;
  bool operator==(const ExtraMembers&) const = default;
};

// The ten-pair `extra` map of a photo.
container::CborValue extra_value(const Photo& photo);
// The map of the present bad-shot findings (an empty map when none).
container::CborValue bad_shot_value(const BadShot& bad_shot);

// Read back. An absent value, null, a value that is not a map (after its
// tags), or any member that breaks its rule gives the empty record as a
// whole. Never fails.
ExtraMembers read_extra(const std::optional<container::CborValue>& value);
BadShot read_bad_shot(const std::optional<container::CborValue>& value);

}  // namespace vallix::portable
