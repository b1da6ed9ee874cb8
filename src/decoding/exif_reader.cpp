// Reading the IFDs of an EXIF block. The block is read through a ByteSource
// so that a TIFF file's directories are read from the file itself, without
// loading a whole multi-megabyte TIFF into memory.
#include "decoding/exif_reader.h"

#include <array>

#include "decoding/byte_source.h"
#include "decoding/exif_container.h"
#include "decoding/photo_file.h"

namespace vallix {
namespace {

// Values above this size (maker notes, strip tables of huge TIFFs) are never
// needed and are left out.
constexpr uint64_t kMaxValueBytes = 1u << 20;

struct Pending {
  ExifDirectory directory;
  uint32_t offset;
};

// Reads one directory's entries; returns false when the directory's entry
// count cannot be read. Pointers to further directories go to `pending`.
bool read_directory(ByteSource& src, bool be, Pending dir, ExifData& out, std::vector<Pending>& pending) {
  uint16_t count;
  if (!src.u16(dir.offset, be, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t raw[12];
    // A table that runs past the block keeps the entries that lie inside it.
    if (!src.read(uint64_t{dir.offset} + 2 + 12 * uint64_t{i}, raw, 12)) break;
    ExifEntry entry;
    entry.directory = dir.directory;
    entry.tag = load_u16(raw, be);
    entry.type = load_u16(raw + 2, be);
    entry.count = load_u32(raw + 4, be);
    entry.big_endian = be;
    const uint32_t unit = exif_type_size(entry.type);
    if (unit == 0) continue;
    const uint64_t length = uint64_t{unit} * entry.count;
    if (length > kMaxValueBytes) continue;
    entry.value.resize(static_cast<size_t>(length));
    if (length <= 4) {
      std::copy(raw + 8, raw + 8 + length, entry.value.begin());
    } else if (!src.read(load_u32(raw + 8, be), entry.value.data(), entry.value.size())) {
      continue;
    }
    ExifDirectory target = dir.directory;
    if (dir.directory == ExifDirectory::Primary && entry.tag == kTagExifIfd) target = ExifDirectory::Exif;
    if (dir.directory == ExifDirectory::Primary && entry.tag == kTagGpsIfd) target = ExifDirectory::Gps;
    if (dir.directory == ExifDirectory::Exif && entry.tag == kTagInteropIfd) target = ExifDirectory::Interop;
    if (target != dir.directory && (entry.type == kExifLong || entry.type == kExifIfd || entry.type == kExifShort)) {
      if (auto offset = entry.type == kExifShort ? entry.unsigned_at(0)
                                                 : (entry.count ? std::optional<uint32_t>(load_u32(entry.value.data(), be))
                                                                : std::nullopt)) {
        pending.push_back({target, *offset});
      }
    }
    out.entries.push_back(std::move(entry));
  }
  return true;
}

std::optional<ExifData> parse(ByteSource& src) {
  uint8_t header[8];
  if (!src.read(0, header, 8)) return std::nullopt;
  bool be;
  if (header[0] == 'I' && header[1] == 'I' && header[2] == 42 && header[3] == 0) {
    be = false;
  } else if (header[0] == 'M' && header[1] == 'M' && header[2] == 0 && header[3] == 42) {
    be = true;
  } else {
    return std::nullopt;
  }
  ExifData data;
  data.big_endian = be;
  std::vector<Pending> pending;
  if (!read_directory(src, be, {ExifDirectory::Primary, load_u32(header + 4, be)}, data, pending)) return std::nullopt;
  // Each kind of sub-directory is read once: the first pointer to it wins, so
  // pointers that lead back into a directory already read cannot loop.
  std::array<bool, 4> seen{true, false, false, false};
  for (size_t i = 0; i < pending.size(); ++i) {
    const auto kind = static_cast<size_t>(pending[i].directory);
    if (seen[kind]) continue;
    seen[kind] = true;
    read_directory(src, be, pending[i], data, pending);
  }
  return data;
}

std::optional<ExifData> read_from(ByteSource& src) {
  auto location = locate_exif_block(src);
  if (!location) return std::nullopt;
  if (location->whole_source) return parse(src);
  MemorySource block(location->block);
  return parse(block);
}

}  // namespace

uint32_t exif_type_size(uint16_t type) {
  switch (type) {
    case kExifByte:
    case kExifAscii:
    case kExifSByte:
    case kExifUndefined: return 1;
    case kExifShort:
    case kExifSShort: return 2;
    case kExifLong:
    case kExifSLong:
    case kExifFloat:
    case kExifIfd: return 4;
    case kExifRational:
    case kExifSRational:
    case kExifDouble: return 8;
    default: return 0;
  }
}

std::optional<uint32_t> ExifEntry::unsigned_at(size_t i) const {
  if (i >= count) return std::nullopt;
  switch (type) {
    case kExifByte: return value[i];
    case kExifShort: return load_u16(value.data() + 2 * i, big_endian);
    case kExifLong: return load_u32(value.data() + 4 * i, big_endian);
    default: return std::nullopt;
  }
}

std::optional<std::pair<uint32_t, uint32_t>> ExifEntry::rational_at(size_t i) const {
  if (type != kExifRational || i >= count) return std::nullopt;
  const uint8_t* p = value.data() + 8 * i;
  return std::pair{load_u32(p, big_endian), load_u32(p + 4, big_endian)};
}

std::vector<std::string> ExifEntry::ascii_strings() const {
  std::vector<std::string> out;
  if (type != kExifAscii) return out;
  std::string current;
  for (uint8_t b : value) {
    if (b == 0) {
      out.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(static_cast<char>(b));
    }
  }
  out.push_back(std::move(current));
  if (out.back().empty()) out.pop_back();
  return out;
}

const ExifEntry* ExifData::find(ExifDirectory directory, uint16_t tag) const {
  for (const auto& entry : entries) {
    if (entry.directory == directory && entry.tag == tag) return &entry;
  }
  return nullptr;
}

std::optional<ExifData> parse_exif_block(std::span<const uint8_t> tiff) {
  MemorySource src(tiff);
  return parse(src);
}

std::optional<ExifData> read_exif(const std::string& path) {
  auto file = PhotoFile::open(path);
  if (!file) return std::nullopt;
  return read_exif(*file);
}

std::optional<ExifData> read_exif(PhotoFile& file) {
  FileSource src(file);
  return read_from(src);
}

std::optional<ExifData> read_exif_from_bytes(std::span<const uint8_t> file) {
  MemorySource src(file);
  return read_from(src);
}

}  // namespace vallix
