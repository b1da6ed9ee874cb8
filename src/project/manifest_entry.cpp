// Manifest entries from scan records. See manifest_entry.h.
#include "project/manifest_entry.h"

#include "project/photo_values.h"

namespace vallix::portable {

// Builds the manifest's form of one scan record: manifest_entry copies the plain fields, turns the
// hash into text with phash_text and packs further photo data into two CBOR values.
std::string phash_text(u128 hash) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 31; i >= 0; --i) {
    // The lowest four bits fill the last position first, so 0x1F becomes thirty zeros followed by
    // 1f.
    text[i] = kDigits[static_cast<unsigned>(hash & 0xF)];
    hash >>= 4;
  }
  return text;
}

container::Entry manifest_entry(const Record& record, uint32_t root, std::string relative_path,
                                std::optional<uint32_t> thumbnail, std::optional<uint32_t> original) {
  const Photo& photo = record.photo;
  container::Entry e;
  e.root = root;
  e.path = std::move(relative_path);
  e.size = photo.size;
  e.sha = record.sha;
  if (record.phash) e.phash = phash_text(*record.phash);
  e.taken = photo.taken;
  e.blur = photo.blur;
  e.bad_shot = bad_shot_value(photo.bad_shot);
  e.extra = extra_value(photo);
  // manifest_groups later clears this for the members of a group that are not suggested.
  e.kept = true;
  e.thumbnail = thumbnail;
  e.original = original;
  return e;
}

}  // namespace vallix::portable
