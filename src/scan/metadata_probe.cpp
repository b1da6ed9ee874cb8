/*
 * Builds a photo record by merging three sources: the stat result, the opened file with its EXIF
 * facts, and the analysis. Where the analysis and the file both give dimensions or a date, the
 * analysis wins. probe_file gathers the first two sources itself and hands them to probe_photo,
 * which fills the record.
 */
#include "scan/metadata_probe.h"

#include <tuple>

#include "core/path_text.h"
#include "core/paths.h"
#include "decoding/byte_source.h"
#include "decoding/image_size_probe.h"

namespace vallix {

FileFacts file_facts(const struct stat& st) {
  // A modification time before 1970 is clamped: -5 gives 0.
  return FileFacts{static_cast<uint64_t>(st.st_size),
                   st.st_mtim.tv_sec < 0 ? 0 : static_cast<int64_t>(st.st_mtim.tv_sec)};
}

FileFacts file_facts(const std::string& path) {
  struct stat st;
  if (!is_system_path(path) || ::stat(path.c_str(), &st) != 0) return {};
  return file_facts(st);
}

Photo probe_photo(PhotoRead& read, const FileFacts& facts, const AnalysisResult& analysis, const std::string& preview) {
  Photo photo;
  photo.size = facts.size;

  if (analysis.dims) {
    std::tie(photo.width, photo.height) = *analysis.dims;
  } else if (read.file) {
    // Runs only when the analysis gave no dimensions, so a photo already measured is not probed
    // again.
    FileSource source(*read.file);
    if (auto size = probe_image_size(source)) std::tie(photo.width, photo.height) = *size;
  }

  std::string upper = read.format.extension.value_or("");
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // Copied rather than moved, because the same text becomes the format further down: a RAW "cr2"
  // gives "CR2" in both fields.
  if (read.format.route == PhotoRoute::raw) photo.kind = upper;

  const ExifFacts& exif = read.exif;
  photo.lat = exif.lat;
  photo.lon = exif.lon;
  photo.device = exif.device;

  photo.path = lossy_path_text(read.path);
  if (auto name = path_file_name(read.path)) photo.name = lossy_path_text(*name);
  photo.taken = analysis.raw_taken ? *analysis.raw_taken : exif.taken.value_or(facts.modified);
  photo.blur = analysis.blur;
  photo.preview = preview;
  photo.measurements = analysis.measurements;
  photo.format = std::move(upper);
  photo.colour = analysis.colour;
  return photo;
}

Photo probe_file(const std::string& path, const AnalysisResult& analysis, const std::string& preview) {
  const FileFacts facts = file_facts(path);
  PhotoRead read = read_photo(path);
  return probe_photo(read, facts, analysis, preview);
}

}  // namespace vallix
