/*
 * Makes picture files for tests, either by running ImageMagick or by writing TIFF and JPEG bytes
 * directly. TiffBuilder only collects entries and links between directories; finish works out the
 * offsets once the sizes are known, so a directory may be pointed to before it is filled. The
 * result can be wrapped into a JPEG with with_exif_app1.
 */
#include "support/image_file_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/temp_dir.h"

namespace vallix::testing {

bool run(const std::string& command) { return std::system((command + " 1>&2").c_str()) == 0; }

std::string quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // Nothing can be escaped inside single quotes, so the quote closes, an escaped one follows and
    // a new one opens: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string bytes_text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::vector<uint8_t> text_bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The byte order is read from header_, not from the parameter, which has been moved from by then;
// this relies on header_ being declared before big_endian_. Directory 0 exists from the start.
TiffBuilder::TiffBuilder(std::string header) : header_(std::move(header)), big_endian_(header_[0] == 'M') {
  add_directory();
}

int TiffBuilder::add_directory() {
  dirs_.emplace_back();
  return static_cast<int>(dirs_.size()) - 1;
}

std::vector<uint8_t> TiffBuilder::u16(uint16_t v) const {
  return big_endian_ ? std::vector<uint8_t>{uint8_t(v >> 8), uint8_t(v)} : std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)};
}

std::vector<uint8_t> TiffBuilder::u32(uint32_t v) const {
  std::vector<uint8_t> b{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  if (!big_endian_) std::reverse(b.begin(), b.end());
  return b;
}

void TiffBuilder::add_raw(int dir, uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> value) {
  dirs_[dir].entries.push_back({tag, type, count, std::move(value), -1, {}});
}
void TiffBuilder::add_short(int dir, uint16_t tag, uint16_t value) { add_raw(dir, tag, 3, 1, u16(value)); }
void TiffBuilder::add_long(int dir, uint16_t tag, uint32_t value) { add_raw(dir, tag, 4, 1, u32(value)); }
void TiffBuilder::add_ascii(int dir, uint16_t tag, const std::string& bytes) {
  add_raw(dir, tag, 2, static_cast<uint32_t>(bytes.size()), text_bytes(bytes));
}
// A rational is two 32-bit numbers, so the count is the number of pairs and each takes eight
// bytes; even a single one goes to the data area.
void TiffBuilder::add_rationals(int dir, uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values) {
  std::vector<uint8_t> bytes;
  for (auto [n, d] : values) {
    auto a = u32(n), b = u32(d);
    bytes.insert(bytes.end(), a.begin(), a.end());
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  add_raw(dir, tag, 5, static_cast<uint32_t>(values.size()), bytes);
}
// The zero is a placeholder that finish replaces with the target's offset, so the target has to
// exist only by then.
void TiffBuilder::add_pointer(int dir, uint16_t tag, int target) {
  Entry e{tag, 4, 1, u32(0), -1, {}};
  e.pointer = target;
  dirs_[dir].entries.push_back(e);
}
void TiffBuilder::add_sub_ifds(int dir, const std::vector<int>& targets) {
  // These zero bytes only reserve the size; finish writes the real offsets. A single target takes
  // four bytes and so stays inside the entry.
  Entry e{330, 4, static_cast<uint32_t>(targets.size()), std::vector<uint8_t>(4 * targets.size()), -1, {}};
  e.sub_pointers = targets;
  dirs_[dir].entries.push_back(e);
}
void TiffBuilder::set_next(int dir, int target) { dirs_[dir].next = target; }
void TiffBuilder::set_next_offset(int dir, uint32_t offset) { dirs_[dir].next_offset = offset; }

// The first directory starts at 8, after the 4-byte header and the 4-byte offset to it. Each one
// takes 2 bytes for its entry count, 12 per entry and 4 for the next link: with three entries in
// directory 0, directory 1 starts at 8 + 42 = 50. Adding an entry therefore moves all later
// directories.
uint32_t TiffBuilder::directory_offset(int dir) const {
  uint32_t offset = 8;
  for (int i = 0; i < dir; ++i) offset += 2 + 12 * static_cast<uint32_t>(dirs_[i].entries.size()) + 4;
  return offset;
}

std::vector<uint8_t> TiffBuilder::finish() const {
  std::vector<uint8_t> out(header_.begin(), header_.end());
  auto put = [&](const std::vector<uint8_t>& b) { out.insert(out.end(), b.begin(), b.end()); };
  put(u32(directory_offset(0)));
  // An index one past the last directory gives the end of the tables, where the data area begins.
  uint32_t data = directory_offset(static_cast<int>(dirs_.size()));
  std::vector<uint8_t> area;
  for (const auto& dir : dirs_) {
    put(u16(static_cast<uint16_t>(dir.entries.size())));
    for (const auto& e : dir.entries) {
      put(u16(e.tag));
      put(u16(e.type));
      put(u32(e.count));
      std::vector<uint8_t> value = e.value;
      if (e.pointer >= 0) value = u32(directory_offset(e.pointer));
      if (!e.sub_pointers.empty()) {
        value.clear();
        for (int t : e.sub_pointers) {
          auto b = u32(directory_offset(t));
          value.insert(value.end(), b.begin(), b.end());
        }
      }
      // A short value sits in the first bytes of the field with zeros after it, in either byte
      // order. Anything longer leaves only its offset here.
      if (value.size() <= 4) {
        value.resize(4, 0);
        put(value);
      } else {
        put(u32(data + static_cast<uint32_t>(area.size())));
        area.insert(area.end(), value.begin(), value.end());
        // Padding keeps the offset of the next value even, as TIFF asks: a 5-byte value takes up 6
        // bytes.
        if (area.size() % 2) area.push_back(0);
      }
    }
    // A raw offset takes precedence over a linked directory; 0 ends the chain.
    put(u32(dir.next_offset ? *dir.next_offset : dir.next >= 0 ? directory_offset(dir.next) : 0));
  }
  out.insert(out.end(), area.begin(), area.end());
  return out;
}

std::vector<uint8_t> with_exif_app1(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& block) {
  // The segment length counts its own two bytes and the six of "Exif\0\0", but not the marker: a
  // 100-byte block gives 108. It is stored in 16 bits, so the block may have at most 65527 bytes.
  const size_t length = block.size() + 8;
  const uint8_t head[] = {0xFF, 0xD8, 0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length), 'E', 'x', 'i', 'f', 0, 0};
  std::vector<uint8_t> out(std::begin(head), std::end(head));
  out.insert(out.end(), block.begin(), block.end());
  // The first two bytes of jpeg are its SOI, which head already contains.
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

std::vector<uint8_t> make_jpeg(const std::string& dir, uint32_t width, uint32_t height, const std::string& pattern,
                               const std::string& options) {
  // Counting calls gives each picture its own file name and seed, so a random pattern depends on
  // how many pictures the process made before.
  static int counter = 0;
  const std::string path = dir + "/made-" + std::to_string(++counter) + ".jpg";
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  // Random patterns ("plasma:") are seeded, so every run draws the same pictures.
  if (!run("convert -seed " + std::to_string(counter) + " -size " + size + " " + pattern + " " + options + " -strip " +
           quote(path))) {
    throw std::runtime_error("convert failed for " + path);
  }
  return text_bytes(read_file(path));
}

std::vector<uint8_t> forge_jpeg_size(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height) {
  // The walk starts behind the SOI and goes from segment to segment. The length covers itself but
  // not the two marker bytes, so a segment at 2 with length 16 leads to 2 + 2 + 16 = 20.
  for (size_t i = 2; i + 9 < jpeg.size();) {
    const uint8_t marker = jpeg[i + 1];
    const size_t length = size_t{jpeg[i + 2]} << 8 | jpeg[i + 3];
    if (marker >= 0xC0 && marker <= 0xC2) {
      // After the length comes one byte of sample precision, then the height and only then the
      // width, high byte first.
      jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
      return jpeg;
    }
    i += 2 + length;
  }
  throw std::runtime_error("no frame header");
}

}  // namespace vallix::testing
