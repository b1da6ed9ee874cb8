// Fuzzes the EXIF reader (every container walk and the IFD reader), the RAW
// TIFF walk and the rendition finder on the same bytes, whatever their size.
#include <cstddef>
#include <cstdint>
#include <span>

#include "decoding/exif_date.h"
#include "decoding/exif_facts.h"
#include "decoding/exif_reader.h"
#include "decoding/orientation.h"
#include "decoding/raw_preview.h"
#include "decoding/raw_tiff_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  for (auto exif : {vallix::read_exif_from_bytes(bytes), vallix::parse_exif_block(bytes)}) {
    if (!exif) continue;
    (void)vallix::exif_orientation(*exif);
    (void)vallix::exif_date_taken(*exif);
    (void)vallix::exif_camera_model(*exif);
    (void)vallix::exif_gps_coordinate(*exif, vallix::kTagGpsLatitude, vallix::kTagGpsLatitudeRef, 'S');
    for (const auto& entry : exif->entries) (void)vallix::exif_display_text(entry);
  }
  (void)vallix::read_raw_tiff_info(bytes);
  (void)vallix::find_embedded_jpegs(bytes);
  return 0;
}
