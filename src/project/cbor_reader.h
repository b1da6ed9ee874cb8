// CBOR reader for project files, which come from other machines and other
// people: every read is bounds-checked, nothing is reserved in proportion to
// a declared count that the remaining bytes cannot hold, nesting is counted
// against an explicit limit, and the caller decides which simple values are
// allowed. Failures throw `cbor::Malformed`; the decoders that use the reader
// turn it into their own error at their top level.
//
// Levels: the outermost item is level 1; an array, map or tag puts what it
// holds one level deeper; an item deeper than the limit is malformed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vallix::cbor {

struct Malformed {};

inline constexpr int kMaxDepth = 256;
inline constexpr size_t kMaxKeyBytes = 4096;

enum class SimpleValues {
  any,         // every well-formed simple value
  basic_only,  // only false, true, null and undefined (floats are no simple values)
};

struct Head {
  uint8_t major = 0;
  uint8_t info = 0;
  uint64_t argument = 0;
  bool indefinite() const { return info == 31; }
};

// One open array or map: its declared count, or indefinite.
struct Container {
  uint64_t left = 0;
  bool indefinite = false;
  int inner = 0;  // the level of the items it holds
};

class Reader {
 public:
  Reader(std::string_view bytes, SimpleValues simple) : bytes_(bytes), simple_(simple) {}

  size_t position() const { return pos_; }
  size_t remaining() const { return bytes_.size() - pos_; }
  std::string_view bytes() const { return bytes_; }

  // Skips one whole item at `level`, checking that it is well-formed.
  void skip(int level);
  // Skips the tags in front of a value; returns the value's level. `last_tag`,
  // when given, receives the tag directly in front of it (or none: -1).
  int skip_tags(int level, int64_t* last_tag = nullptr);

  // Consumes null or undefined (after any tags) and returns true; leaves the
  // reader untouched and returns false for anything else.
  bool take_null(int level);

  // Typed values; tags in front are skipped. An unsigned or signed integer
  // also accepts a bignum (tag 2 or 3 directly in front of a byte string)
  // whose value fits.
  uint64_t read_uint(int level, uint64_t max);
  int64_t read_int(int level);
  double read_float(int level);
  bool read_bool(int level);
  // A text string of definite or indefinite length; with `check_utf8` its
  // bytes must be valid UTF-8.
  std::string read_text(int level, bool check_utf8);
  // A byte string of definite or indefinite length, or (with `allow_list`)
  // an array of unsigned integers below 256.
  std::string read_byte_string(int level, bool allow_list);

  Container enter_map(int level);
  Container enter_array(int level);
  // True while the container has another item (a pair, for maps); consumes
  // the break of an indefinite container when it ends.
  bool next(Container& container);
  // A map key: a text or byte string of definite length, at most 4096 bytes,
  // tags in front skipped. The view points into the input.
  std::string_view read_key(int level);

  [[noreturn]] static void fail() { throw Malformed{}; }

 private:
  uint8_t byte();
  uint8_t peek() const;
  Head read_head(int level);
  std::string_view take(uint64_t count);
  void check_level(int level) const {
    if (level > kMaxDepth) fail();
  }
  template <class Take>
  void string_chunks(const Head& head, Take take_chunk);
  void skip_string(const Head& head);
  void skip_simple(const Head& head);
  std::string read_string_body(const Head& head, bool check_utf8);
  Container open(const Head& head, int level);
  uint64_t bignum(int level);

  std::string_view bytes_;
  size_t pos_ = 0;
  SimpleValues simple_;
};

// The keys of one typed map: a known key may appear once, and an unknown key
// may not repeat either. Unknown keys are views into the input, compared once
// the map has ended (sorted, so a map of many keys costs n log n).
class KeySet {
 public:
  // Marks a key; `known_index` is its position among the map's names, or -1.
  void see(std::string_view key, int known_index);
  bool has(int known_index) const { return known_ & (uint64_t{1} << known_index); }
  // Fails when an unknown key was given twice.
  void finish();

 private:
  uint64_t known_ = 0;
  std::vector<std::string_view> unknown_;
};

// The position of `key` among `names`, or -1.
int key_index(std::string_view key, std::initializer_list<std::string_view> names);

// Reads a map whose keys the caller names: `member(index, level)` reads the
// value of the key `names[index]`; any other key is skipped with its value; a
// repeated key or a missing required one (by index) is malformed.
template <class Member>
void read_typed_map(Reader& r, int level, std::initializer_list<std::string_view> names,
                    std::initializer_list<int> required, Member member) {
  Container map = r.enter_map(level);
  KeySet keys;
  while (r.next(map)) {
    const std::string_view key = r.read_key(map.inner);
    const int index = key_index(key, names);
    keys.see(key, index);
    if (index < 0)
      r.skip(map.inner);
    else
      member(index, map.inner);
  }
  keys.finish();
  for (int index : required)
    if (!keys.has(index)) Reader::fail();
}

}  // namespace vallix::cbor
