// Entry `extra` and `bad_shot` values. See photo_values.h.
#include "project/photo_values.h"

#include <limits>

#include "project/cbor_reader.h"
#include "project/cbor_writer.h"

namespace vallix::portable {
namespace {

using cbor::Reader;

// Packs a photo's descriptive data and its bad-shot values into two CBOR maps and reads them back.
// extra_value and bad_shot_value write through the push helpers; read_extra and read_bad_shot go
// through read_all_or_nothing, which sets up the reader, and read_map, which looks up the keys.
// Unknown keys are passed over, but one broken known value empties the whole record. Where a map
// leaves out empty values, its length is summed with present, so each counted field needs its
// matching push.
template <class T>
size_t present(const std::optional<T>& v) {
  return v ? 1 : 0;
}

void push_text_field(cbor::Writer& w, std::string_view key, std::string_view value) { w.text(key).text(value); }

void push_opt_text_field(cbor::Writer& w, std::string_view key, const std::optional<std::string>& value) {
  w.text(key);
  if (value)
    w.text(*value);
  else
    w.null();
}

void push_opt_float(cbor::Writer& w, std::string_view key, const std::optional<double>& value) {
  w.text(key);
  if (value)
    w.float64(*value);
  else
    w.null();
}

// Writes key and value, or nothing at all for an empty optional, unlike push_opt_float, which
// writes null. The map's length therefore has to leave the field out as well. Floating-point
// values go out as 64 bits, which hold a float exactly; the others are written as unsigned
// integers.
template <class T>
void push_present(cbor::Writer& w, std::string_view key, const std::optional<T>& value) {
  if (!value) return;
  w.text(key);
  if constexpr (std::is_floating_point_v<T>)
    w.float64(static_cast<double>(*value));
  else
    w.uint(*value);
}

void push_measurements(cbor::Writer& w, const Measurements& m) {
  w.text("measurements");
  // Counted ahead because the length comes first in the encoding. With focus and faces set and
  // graphic false it is 2. A count that differs from the pushes below would shift where the map
  // ends and garble what follows.
  w.map(present(m.focus) + present(m.face_sharpness) + present(m.soft_share) + present(m.faces) +
        present(m.faces_closed) + present(m.closed_eyes) + present(m.underexposed) + present(m.overexposed) +
        (m.graphic ? 1 : 0));
  push_present(w, "focus", m.focus);
  push_present(w, "face_sharpness", m.face_sharpness);
  push_present(w, "soft_share", m.soft_share);
  push_present(w, "faces", m.faces);
  push_present(w, "faces_closed", m.faces_closed);
  push_present(w, "closed_eyes", m.closed_eyes);
  push_present(w, "underexposed", m.underexposed);
  push_present(w, "overexposed", m.overexposed);
  if (m.graphic) w.text("graphic").boolean(true);
}

void push_colour(cbor::Writer& w, const std::optional<Colour>& colour) {
  w.text("colour");
  if (!colour) {
    w.null();
    return;
  }
  w.map(2);
  w.text("hue").float64(colour->hue);
  w.text("coverage").float64(colour->coverage);
}

// A key of a generic map: its bytes when it is a text or byte string, none
// for any other item (which no table names).
std::optional<std::string> generic_key(Reader& r, int level) {
  const int inner = r.skip_tags(level);
  if (r.remaining() == 0) Reader::fail();
  // The top three bits of the first byte are the CBOR major type: 0x64 gives 3, a text string, and
  // 0x44 gives 2, a byte string.
  const uint8_t major = static_cast<uint8_t>(r.bytes()[r.position()]) >> 5;
  if (major == 3) return r.read_text(inner, false);
  if (major == 2) return r.read_byte_string(inner, false);
  // Other keys still have to be consumed, or the reader would take the key for its value.
  r.skip(inner);
  return std::nullopt;
}

// Walks a generic map whose value, after its tags, must be a map; calls
// `member` with the index of each key the table names. A named key given
// twice breaks the value.
template <class Member>
void read_map(Reader& r, int level, std::initializer_list<std::string_view> names, Member member) {
  cbor::Container map = r.enter_map(level);
  // One bit per table name, so a table can hold at most 64 names.
  uint64_t seen = 0;
  while (r.next(map)) {
    const std::optional<std::string> key = generic_key(r, map.inner);
    const int index = key ? cbor::key_index(*key, names) : -1;
    if (index < 0) {
      // The value of an unknown key is passed over to reach the next key. Such keys may repeat,
      // since they set no bit.
      r.skip(map.inner);
      continue;
    }
    // In a colour map a second hue, index 0, finds bit 0 set and fails here, so neither value
    // wins.
    if (seen & (uint64_t{1} << index)) Reader::fail();
    seen |= uint64_t{1} << index;
    member(index, map.inner);
  }
}

std::optional<double> opt_float(Reader& r, int level) {
  if (r.take_null(level)) return std::nullopt;
  return r.read_float(level);
}

std::optional<float> opt_single(Reader& r, int level) {
  if (r.take_null(level)) return std::nullopt;
  return static_cast<float>(r.read_float(level));
}

std::optional<uint16_t> opt_u16(Reader& r, int level) {
  if (r.take_null(level)) return std::nullopt;
  return static_cast<uint16_t>(r.read_uint(level, UINT16_MAX));
}

std::optional<std::string> opt_text(Reader& r, int level) {
  if (r.take_null(level)) return std::nullopt;
  return r.read_text(level, true);
}

// Starts from a default record, so a key that push_present left out keeps its default.
Measurements read_measurements(Reader& r, int level) {
  Measurements m;
  read_map(r, level,
           {"focus", "face_sharpness", "soft_share", "faces", "faces_closed", "closed_eyes", "underexposed",
            "overexposed", "graphic"},
           [&](int index, int in) {
             switch (index) {
               case 0:
                 m.focus = opt_float(r, in);
                 break;
               case 1:
                 m.face_sharpness = opt_float(r, in);
                 break;
               case 2:
                 m.soft_share = opt_single(r, in);
                 break;
               case 3:
                 m.faces = opt_u16(r, in);
                 break;
               case 4:
                 m.faces_closed = opt_u16(r, in);
                 break;
               case 5:
                 m.closed_eyes = opt_single(r, in);
                 break;
               case 6:
                 m.underexposed = opt_single(r, in);
                 break;
               case 7:
                 m.overexposed = opt_single(r, in);
                 break;
               case 8:
                 m.graphic = r.read_bool(in);
                 break;
             }
           });
  return m;
}

std::optional<Colour> read_colour(Reader& r, int level) {
  if (r.take_null(level)) return std::nullopt;
  // Optionals tell a missing member from a zero, which the check below depends on.
  std::optional<float> hue, coverage;
  read_map(r, level, {"hue", "coverage"},
           [&](int index, int in) { (index == 0 ? hue : coverage) = static_cast<float>(r.read_float(in)); });
  // A colour with only one of its two members counts as broken, and the failure goes up through
  // read_extra, so the name and dimensions are lost with it.
  if (!hue || !coverage) Reader::fail();
  return Colour{*hue, *coverage};
}

// Runs `read` over the value; any break of the rules gives the empty record.
template <class T, class Read>
T read_all_or_nothing(const std::optional<container::CborValue>& value, Read read) {
  if (!value) return T{};
  try {
    Reader r(value->encoded, cbor::SimpleValues::basic_only);
    // Tags in front of the value are kept with its bytes, so they are passed before the type is
    // checked.
    const int level = r.skip_tags(1);
    // Major type 5 is a map: 0xA2, a map of two pairs, shifted right by five gives 5. An item of
    // another type yields the empty record here without an exception.
    if (r.remaining() == 0 || (static_cast<uint8_t>(r.bytes()[r.position()]) >> 5) != 5) return T{};
    // `read` fills a local record and returns it at the end, so an exception drops what was read
    // up to then.
    return read(r, level);
  } catch (const cbor::Malformed&) {
    return T{};
  }
}

}  // namespace

container::CborValue extra_value(const Photo& p) {
  container::CborValue value;
  cbor::Writer w(value.encoded);
  // All ten keys are written each time, with null for an absent device, kind, lat, lon or colour.
  // measurements and colour count as one key each, whatever their nested maps hold.
  w.map(10);
  push_text_field(w, "name", p.name);
  w.text("width").uint(p.width);
  w.text("height").uint(p.height);
  push_text_field(w, "format", p.format);
  push_opt_text_field(w, "device", p.device);
  push_opt_text_field(w, "kind", p.kind);
  push_opt_float(w, "lat", p.lat);
  push_opt_float(w, "lon", p.lon);
  push_measurements(w, p.measurements);
  push_colour(w, p.colour);
  return value;
}

container::CborValue bad_shot_value(const BadShot& b) {
  container::CborValue value;
  cbor::Writer w(value.encoded);
  // With no value set this is a map of length 0, not null, so an exported entry has a bad_shot
  // value even then.
  w.map(present(b.blur) + present(b.closed_eyes) + present(b.underexposed) + present(b.overexposed) + present(b.faces) +
        present(b.faces_closed));
  push_present(w, "blur", b.blur);
  push_present(w, "closed_eyes", b.closed_eyes);
  push_present(w, "underexposed", b.underexposed);
  push_present(w, "overexposed", b.overexposed);
  push_present(w, "faces", b.faces);
  push_present(w, "faces_closed", b.faces_closed);
  return value;
}

ExtraMembers read_extra(const std::optional<container::CborValue>& value) {
  return read_all_or_nothing<ExtraMembers>(value, [](Reader& r, int level) {
    ExtraMembers x;
    // The case numbers follow this list's order, while the keys in the file may come in any order.
    read_map(r, level, {"name", "width", "height", "format", "device", "kind", "lat", "lon", "measurements", "colour"},
             [&](int index, int in) {
               switch (index) {
                 case 0:
                   x.name = r.read_text(in, true);
                   break;
                 case 1:
                   x.width = static_cast<uint32_t>(r.read_uint(in, UINT32_MAX));
                   break;
                 case 2:
                   x.height = static_cast<uint32_t>(r.read_uint(in, UINT32_MAX));
                   break;
                 case 3:
                   x.format = r.read_text(in, true);
                   break;
                 case 4:
                   x.device = opt_text(r, in);
                   break;
                 case 5:
                   x.kind = opt_text(r, in);
                   break;
                 case 6:
                   x.lat = opt_float(r, in);
                   break;
                 case 7:
                   x.lon = opt_float(r, in);
                   break;
                 case 8:
                   x.measurements = read_measurements(r, in);
                   break;
                 case 9:
                   x.colour = read_colour(r, in);
                   break;
               }
             });
    return x;
  });
}

// An absent value, a broken one and an empty map all give an empty BadShot, so the result alone
// does not tell them apart.
BadShot read_bad_shot(const std::optional<container::CborValue>& value) {
  return read_all_or_nothing<BadShot>(value, [](Reader& r, int level) {
    BadShot b;
    read_map(r, level, {"blur", "closed_eyes", "underexposed", "overexposed", "faces", "faces_closed"},
             [&](int index, int in) {
               switch (index) {
                 case 0:
                   b.blur = opt_single(r, in);
                   break;
                 case 1:
                   b.closed_eyes = opt_single(r, in);
                   break;
                 case 2:
                   b.underexposed = opt_single(r, in);
                   break;
                 case 3:
                   b.overexposed = opt_single(r, in);
                   break;
                 case 4:
                   b.faces = opt_u16(r, in);
                   break;
                 case 5:
                   b.faces_closed = opt_u16(r, in);
                   break;
               }
             });
    return b;
  });
}

}  // namespace vallix::portable
