// A manifest entry filled from a scan record at export.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/photo.h"
#include "project/manifest.h"

namespace vallix::portable {

// The record's members as the entry carries them, `kept` true; the root
// index, relative path and blob indices are the exporter's.
container::Entry manifest_entry(const Record& record, uint32_t root, std::string relative_path,
                                std::optional<uint32_t> thumbnail, std::optional<uint32_t> original);

// A 128-bit difference hash as 32 lower-case hexadecimal digits.
std::string phash_text(u128 hash);

}  // namespace vallix::portable
