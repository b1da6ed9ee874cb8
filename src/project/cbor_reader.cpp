// CBOR reader. See cbor_reader.h.
#include "project/cbor_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "core/path_text.h"
#include "project/cbor_writer.h"

namespace vallix::cbor {

// Turns a flat byte string into typed values by moving one cursor, pos_, over it. A typed read
// strips leading tags, reads an item head, checks its major type and then takes the payload the
// head announces. For containers, enter_map or enter_array returns a Container and next tells
// whether another item follows; the caller must consume exactly that item, or key and value,
// before calling next again. Failures throw from wherever they are found, with the cursor left at
// that point.
uint8_t Reader::byte() {
  if (pos_ >= bytes_.size()) fail();
  return static_cast<uint8_t>(bytes_[pos_++]);
}

uint8_t Reader::peek() const {
  if (pos_ >= bytes_.size()) fail();
  return static_cast<uint8_t>(bytes_[pos_]);
}

// Compares with what remains rather than adding count to pos_, since a declared 64-bit length
// could make that sum wrap around. The view points into the input.
std::string_view Reader::take(uint64_t count) {
  if (count > remaining()) fail();
  const std::string_view part = bytes_.substr(pos_, count);
  pos_ += count;
  return part;
}

// Splits the first byte into major type (top 3 bits) and info (low 5 bits), then finds the
// argument. Bytes 0x19 0x01 0x00 give major 0, info 25, two more bytes and the argument 256.
// Longer forms than needed are accepted: 0x18 0x05 also reads as 5. With info 31 the argument
// stays 0 and the caller must check indefinite().
Head Reader::read_head(int level) {
  check_level(level);
  const uint8_t first = byte();
  Head head;
  head.major = first >> 5;
  head.info = first & 0x1F;
  if (head.info < 24) {
    head.argument = head.info;
  } else if (head.info <= 27) {
    // Info 24, 25, 26 and 27 give 1, 2, 4 and 8 bytes, most significant first.
    const int size = 1 << (head.info - 24);
    const std::string_view raw = take(size);
    for (char c : raw) head.argument = (head.argument << 8) | static_cast<uint8_t>(c);
  } else if (head.info <= 30) {
    fail();
  } else if (head.major == 0 || head.major == 1 || head.major == 6) {
    fail();  // no indefinite form for integers and tags
  } else if (head.major == 7) {
    fail();  // a break where an item must stand
  }
  return head;
}

// Hands each piece of a string to take_chunk in input order: once for a definite length, once per
// chunk otherwise, and not at all if the break comes first.
template <class Take>
void Reader::string_chunks(const Head& head, Take take_chunk) {
  if (!head.indefinite()) {
    take_chunk(take(head.argument));
    return;
  }
  // Chunks of the same major type, each of definite length, up to the break.
  while (true) {
    if (peek() == 0xFF) {
      ++pos_;
      return;
    }
    const uint8_t first = peek();
    // A chunk that is itself indefinite is refused, so strings do not nest and level 1 is enough
    // for the chunk head.
    if ((first >> 5) != head.major || (first & 0x1F) == 31) fail();
    const Head chunk = read_head(1);
    take_chunk(take(chunk.argument));
  }
}

void Reader::skip_string(const Head& head) {
  string_chunks(head, [](std::string_view) {});
}

void Reader::skip_simple(const Head& head) {
  if (head.info >= 20 && head.info <= 23) return;     // false, true, null, undefined
  if (head.info >= 25 && head.info <= 27) return;     // floats
  if (head.info == 24 && head.argument < 32) fail();  // two-byte form of a one-byte value
  if (simple_ == SimpleValues::basic_only) fail();
}

// Recurses for nested items, and read_head's level check bounds the depth of that recursion.
void Reader::skip(int level) {
  const Head head = read_head(level);
  switch (head.major) {
    case 0:
    case 1:
      return;
    case 2:
    case 3:
      skip_string(head);
      return;
    case 4:
    case 5: {
      Container c = open(head, level);
      while (next(c)) {
        skip(c.inner);
        // A map pair is two items. If a break stands where the value belongs, read_head rejects
        // it, so an indefinite map cannot end after a lone key.
        if (head.major == 5) skip(c.inner);
      }
      return;
    }
    case 6:
      skip(level + 1);
      return;
    default:
      skip_simple(head);
  }
}

// Each tag moves the value one level deeper: two tags in front of a value at level 1 return 3.
// Callers must read the value at the returned level, or chains of tags would escape the depth
// limit.
int Reader::skip_tags(int level, int64_t* last_tag) {
  if (last_tag) *last_tag = -1;
  while ((peek() >> 5) == 6) {
    const Head head = read_head(level);
    if (last_tag)
      *last_tag = head.argument > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                      ? std::numeric_limits<int64_t>::max()
                      : static_cast<int64_t>(head.argument);
    ++level;
  }
  // The loop checks the level of each tag only, so the value behind the last one is checked here.
  check_level(level);
  return level;
}

bool Reader::take_null(int level) {
  const size_t start = pos_;
  skip_tags(level);
  const uint8_t next_byte = peek();
  if (next_byte == 0xF6 || next_byte == 0xF7) {
    ++pos_;
    return true;
  }
  pos_ = start;
  return false;
}

// Leading zero bytes do not count towards the eight that fit in 64 bits: 00 01 00 gives 256. An
// empty string gives 0.
uint64_t Reader::bignum(int level) {
  const Head head = read_head(level);
  if (head.major != 2) fail();
  const std::string digits = read_string_body(head, false);
  uint64_t value = 0;
  size_t i = 0;
  while (i < digits.size() && digits[i] == 0) ++i;
  if (digits.size() - i > 8) fail();
  for (; i < digits.size(); ++i) value = (value << 8) | static_cast<uint8_t>(digits[i]);
  return value;
}

uint64_t Reader::read_uint(int level, uint64_t max) {
  int64_t tag = -1;
  level = skip_tags(level, &tag);
  const uint8_t major = peek() >> 5;
  uint64_t value;
  // Only tag 2 makes a byte string an unsigned number. Under another tag, read_head returns major
  // 2 and the read fails.
  if (major == 2 && tag == 2) {
    value = bignum(level);
  } else {
    const Head head = read_head(level);
    if (head.major != 0) fail();
    value = head.argument;
  }
  if (value > max) fail();
  return value;
}

// Negative values are stored as n and mean -1 - n, so stored 499 is -500. Limiting n to the
// largest int64_t keeps the cast in range and still reaches the minimum, since -1 - (2^63 - 1) is
// -2^63.
int64_t Reader::read_int(int level) {
  int64_t tag = -1;
  level = skip_tags(level, &tag);
  const uint8_t major = peek() >> 5;
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (major == 2 && (tag == 2 || tag == 3)) {
    const uint64_t n = bignum(level);
    if (n > kMax) fail();
    return tag == 2 ? static_cast<int64_t>(n) : -1 - static_cast<int64_t>(n);
  }
  const Head head = read_head(level);
  if (head.major == 0) {
    if (head.argument > kMax) fail();
    return static_cast<int64_t>(head.argument);
  }
  if (head.major == 1) {
    if (head.argument > kMax) fail();
    return -1 - static_cast<int64_t>(head.argument);
  }
  fail();
}

double Reader::read_float(int level) {
  level = skip_tags(level);
  const Head head = read_head(level);
  if (head.major != 7) fail();
  switch (head.info) {
    case 25:
      return half_value(static_cast<uint16_t>(head.argument));
    case 26:
      return static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(head.argument)));
    case 27:
      return std::bit_cast<double>(head.argument);
    default:
      fail();
  }
}

bool Reader::read_bool(int level) {
  level = skip_tags(level);
  const Head head = read_head(level);
  if (head.major != 7 || (head.info != 20 && head.info != 21)) fail();
  return head.info == 21;
}

std::string Reader::read_string_body(const Head& head, bool check_utf8) {
  std::string out;
  string_chunks(head, [&](std::string_view chunk) { out.append(chunk); });
  // Checked on the joined text, so a character split between two chunks is still valid.
  if (check_utf8 && !is_valid_utf8(out)) fail();
  return out;
}

std::string Reader::read_text(int level, bool check_utf8) {
  level = skip_tags(level);
  const Head head = read_head(level);
  if (head.major != 3) fail();
  return read_string_body(head, check_utf8);
}

std::string Reader::read_byte_string(int level, bool allow_list) {
  level = skip_tags(level);
  if (allow_list && (peek() >> 5) == 4) {
    Container items = enter_array(level);
    std::string out;
    while (next(items)) out.push_back(static_cast<char>(read_uint(items.inner, 255)));
    return out;
  }
  const Head head = read_head(level);
  if (head.major != 2) fail();
  return read_string_body(head, false);
}

Container Reader::open(const Head& head, int level) {
  Container c{head.argument, head.indefinite(), level + 1};
  // Every item needs at least one byte, every pair two: a count the rest of
  // the input cannot hold is refused before anything trusts it.
  const uint64_t per_item = head.major == 5 ? 2 : 1;
  // Dividing the remaining bytes avoids the overflow that multiplying the count could cause. With
  // 5 bytes left, a map of 2 pairs passes and one of 3 is refused.
  if (!c.indefinite && c.left > remaining() / per_item) fail();
  return c;
}

Container Reader::enter_map(int level) {
  level = skip_tags(level);
  const Head head = read_head(level);
  if (head.major != 5) fail();
  return open(head, level);
}

Container Reader::enter_array(int level) {
  level = skip_tags(level);
  const Head head = read_head(level);
  if (head.major != 4) fail();
  return open(head, level);
}

bool Reader::next(Container& c) {
  if (c.indefinite) {
    if (peek() == 0xFF) {
      ++pos_;
      return false;
    }
    return true;
  }
  if (c.left == 0) return false;
  --c.left;
  return true;
}

std::string_view Reader::read_key(int level) {
  level = skip_tags(level);
  const Head head = read_head(level);
  if ((head.major != 2 && head.major != 3) || head.indefinite() || head.argument > kMaxKeyBytes) fail();
  return take(head.argument);
}

// Known keys take one bit each in known_, so known_index must stay below 64, and a repeat fails at
// once. Unknown keys wait for finish, and their views need the input to stay alive until then.
void KeySet::see(std::string_view key, int known_index) {
  if (known_index < 0) {
    unknown_.push_back(key);
    return;
  }
  const uint64_t bit = uint64_t{1} << known_index;
  if (known_ & bit) Reader::fail();
  known_ |= bit;
}

void KeySet::finish() {
  // Sorting brings equal keys together, so comparing neighbours finds each repeat: b, a, b becomes
  // a, b, b.
  std::sort(unknown_.begin(), unknown_.end());
  if (std::adjacent_find(unknown_.begin(), unknown_.end()) != unknown_.end()) Reader::fail();
}

int key_index(std::string_view key, std::initializer_list<std::string_view> names) {
  int i = 0;
  for (std::string_view name : names) {
    if (name == key) return i;
    ++i;
  }
  return -1;
}

}  // namespace vallix::cbor
