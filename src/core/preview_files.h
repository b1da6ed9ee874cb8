// The previews folder and the names of the pictures the core renders into it.
//
// A rendered file is named by the SHA-256 of "<path text>|2|<variant>|<mtime>|<size>"
// in lower-case hex, then ".jpg": the name changes whenever the photo file
// changes, so an existing file of that name always holds the right picture
// and is never written again. Variants: "grid" (preview, at most 1600 pixels
// a side), "thumb" (thumbnail, at most 320), "embed" and "full" (detail
// renditions of RAW and HEIF files); the filters name their own.
//
// New files appear complete or not at all: they are written under a unique
// temporary name in the same folder, flushed to the disk and renamed into
// place, so a full disk or a crash never leaves a short file that would count
// as existing for ever.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/expected.h"
#include "core/temporary_file.h"  // write_file_replacing

namespace vallix {

// <cache folder>/previews, created with its missing parents; none without a
// cache home or when it cannot be created.
std::optional<std::string> previews_dir();

// "<64 hex digits>.jpg" for the photo at `path` (its metadata read following
// links; modification time and size 0 when that fails). The digest covers the
// path's bytes as they are, so that no two files share a name. The digest covers the
// path's bytes as they are, so that no two files share a name.
std::string preview_cache_key(const std::string& path, std::string_view variant);

// The text the key hashes, for a photo of the given modification time and size.
std::string preview_key_text(const std::string& path, std::string_view variant, uint64_t mtime, uint64_t size);

// True when something exists at `path` (its metadata can be read, links followed).
bool file_exists(const std::string& path);

// The target path in `folder` for `bytes` under the photo's name for
// `variant`: written when no file of that name exists yet (a failure is
// ignored: the path is still the photo's preview, and the next scan, finding
// it missing, analyses the photo again).
std::string store_rendered_file(const std::string& folder, const std::string& photo_path, std::string_view variant,
                                std::span<const uint8_t> bytes);

}  // namespace vallix
