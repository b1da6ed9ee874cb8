// Fixtures for the decoding and scan tests, made at test time: photos written by the
// command-line image tools (ImageMagick convert, exiftool, cwebp, heif-enc;
// installed by scripts/install-deps.sh), and TIFF/EXIF structures built byte
// by byte for the cases no tool writes (RAW headers, loops, padded fields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vallix::testing {

// Runs a shell command line; true when it exits 0. Output goes to stderr.
bool run(const std::string& command);
std::string quote(const std::string& text);

std::string bytes_text(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> text_bytes(const std::string& text);

// A TIFF structure (an EXIF block, or the head of a RAW file) built in memory.
// Directories are laid out in the order they are added; values that do not
// fit in four bytes go to a data area after all directories. Offsets are
// patched when the block is finished.
class TiffBuilder {
 public:
  // `header` is the 4-byte start: "II*\0", "MM\0*", "IIRO", "IIU\0" ...
  explicit TiffBuilder(std::string header = std::string("II*\0", 4));

  bool big_endian() const { return big_endian_; }

  // Adds an empty directory and returns its index. Directory 0 is IFD0.
  int add_directory();
  // Entries with their value bytes given in the block's byte order.
  void add_raw(int dir, uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> value);
  void add_short(int dir, uint16_t tag, uint16_t value);
  void add_long(int dir, uint16_t tag, uint32_t value);
  // ASCII: the bytes as given (include the NULs you want).
  void add_ascii(int dir, uint16_t tag, const std::string& bytes);
  void add_rationals(int dir, uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values);
  // An entry (LONG) whose value is the offset of directory `target`.
  void add_pointer(int dir, uint16_t tag, int target);
  // A SubIFDs entry (tag 330, LONG) listing the directories.
  void add_sub_ifds(int dir, const std::vector<int>& targets);
  // The next-directory link of dir; -1 ends the chain. By default each
  // directory ends its chain.
  void set_next(int dir, int target);
  // A raw next-directory offset, for loops and wild values.
  void set_next_offset(int dir, uint32_t offset);

  // Offset directory `dir` will have in the finished block.
  uint32_t directory_offset(int dir) const;
  std::vector<uint8_t> finish() const;

  std::vector<uint8_t> u16(uint16_t v) const;
  std::vector<uint8_t> u32(uint32_t v) const;

 private:
  struct Entry {
    uint16_t tag, type;
    uint32_t count;
    std::vector<uint8_t> value;
    int pointer = -1;                // value is the offset of this directory
    std::vector<int> sub_pointers;   // SubIFDs array of directory offsets
  };
  struct Directory {
    std::vector<Entry> entries;
    int next = -1;
    std::optional<uint32_t> next_offset;
  };
  std::string header_;
  bool big_endian_;
  std::vector<Directory> dirs_;
};

// JPEG bytes: APP1 "Exif\0\0" + block inserted right after the SOI of jpeg.
std::vector<uint8_t> with_exif_app1(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& block);

// A small real JPEG made by ImageMagick (`convert -size WxH <pattern>`), read back.
std::vector<uint8_t> make_jpeg(const std::string& dir, uint32_t width, uint32_t height,
                               const std::string& pattern = "xc:gray", const std::string& options = "");

// The JPEG with the width and height of its frame header replaced.
std::vector<uint8_t> forge_jpeg_size(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height);

}  // namespace vallix::testing
