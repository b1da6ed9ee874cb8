// The manifest of a trash batch: "manifest.json" in the batch folder, one
// entry per moved file, saying where it came from and under which name it is
// stored. It is what lets a batch be listed, put back or emptied, also after
// a restart, so it is written before the first file moves and replaced
// atomically whenever it changes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"

namespace vallix {

struct ManifestEntry {
  std::string original;                // full path before the move; where the file goes back
  std::string stored;                  // the file's name inside the batch folder
  std::optional<std::string> preview;  // the photo's preview image, when it is another file

  bool operator==(const ManifestEntry&) const = default;
};

inline constexpr const char* kManifestName = "manifest.json";
// Prefix of the temporary files a manifest write goes through (see
// write_file_replacing); one left behind marks an interrupted write.
inline constexpr std::string_view kManifestTemporaryPrefix = ".manifest";

// The stored name of the file at `position` of a batch: the position, "_",
// and the last component of `original` (empty when it has none, as for "/").
std::string stored_name(size_t position, std::string_view original);

// The manifest's exact text: "[]" for no entries; otherwise "[", newline, the
// entries (two-space indent, keys "original", "stored", "preview" in that
// order, each on its own line, preview null when absent) separated by ",\n",
// then newline and "]", no final newline.
std::string manifest_text(const std::vector<ManifestEntry>& entries);

// Writes the manifest into `batch_folder` atomically: a temporary file in the
// folder, flushed, renamed onto "manifest.json", and the folder flushed, so a
// crash leaves either the old manifest or the new one, never a torn one.
// Errors: the operating system's text.
Expected<void> write_manifest(const std::string& batch_folder, const std::vector<ManifestEntry>& entries);

// Reads a manifest: one JSON array whose elements are objects {original,
// stored, preview?} (other keys skipped) or arrays [original, stored,
// preview?]. Beyond the shape, `original` must be an absolute path and
// `stored` one ordinary file name, so that a manipulated manifest can never
// move a file out of its batch folder or to a relative place; neither may
// hold a NUL. Errors: the reader's message, " at line L column C".
Expected<std::vector<ManifestEntry>> parse_manifest(std::string_view text);

// Reads and parses <batch_folder>/manifest.json. Errors: the operating
// system's text for the read, else the reader's.
Expected<std::vector<ManifestEntry>> read_manifest(const std::string& batch_folder);

}  // namespace vallix
