#include "scan/metadata_probe.h"

#include <sys/stat.h>

#include <cmath>
#include <optional>
#include <tuple>

#include "core/path_text.h"
#include "core/paths.h"
#include "decoding/exif_date.h"
#include "decoding/exif_facts.h"
#include "decoding/exif_reader.h"
#include "decoding/image_size_probe.h"
#include "decoding/photo_extensions.h"

namespace vallix {

Photo probe_file(const std::string& path, const AnalysisResult& analysis, const std::string& preview) {
  Photo photo;
  int64_t modified = 0;
  struct stat st;
  if (is_system_path(path) && ::stat(path.c_str(), &st) == 0) {
    photo.size = static_cast<uint64_t>(st.st_size);
    modified = st.st_mtim.tv_sec < 0 ? 0 : static_cast<int64_t>(st.st_mtim.tv_sec);
  }

  if (analysis.dims) {
    std::tie(photo.width, photo.height) = *analysis.dims;
  } else if (auto size = probe_image_size(path)) {
    std::tie(photo.width, photo.height) = *size;
  }

  const auto extension = file_extension_lower(path);
  std::string upper = extension.value_or("");
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (is_raw_extension(path)) photo.kind = upper;

  // The EXIF block is read once and gives the position, the camera and the date.
  std::optional<int64_t> exif_date;
  if (auto exif = read_exif(path)) {
    auto lat = exif_gps_coordinate(*exif, kTagGpsLatitude, kTagGpsLatitudeRef, 'S');
    auto lon = exif_gps_coordinate(*exif, kTagGpsLongitude, kTagGpsLongitudeRef, 'W');
    if (lat && lon && !(*lat == 0.0 && *lon == 0.0) && std::fabs(*lat) <= 90.0 && std::fabs(*lon) <= 180.0) {
      photo.lat = lat;
      photo.lon = lon;
    }
    photo.device = exif_camera_model(*exif);
    if (!analysis.raw_taken) exif_date = exif_date_taken(*exif);
  }

  photo.path = lossy_path_text(path);
  if (auto name = path_file_name(path)) photo.name = lossy_path_text(*name);
  photo.taken = analysis.raw_taken ? *analysis.raw_taken : exif_date.value_or(modified);
  photo.blur = analysis.blur;
  photo.preview = preview;
  photo.measurements = analysis.measurements;
  photo.format = std::move(upper);
  photo.colour = analysis.colour;
  return photo;
}

}  // namespace vallix
