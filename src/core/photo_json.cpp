// Photo and Record to JSON and back. The writer appends straight into one
// buffer and the reader decodes straight from the text, so a scan cache of
// 100,000 photos is one pass each way with no document tree.
#include "core/photo_json.h"

#include <algorithm>
#include <cmath>

#include "core/json/json_struct.h"
#include "core/json/json_writer.h"
#include "core/parallel_each.h"

namespace vallix {
namespace {

// Absent parts are left out instead of being written as null, so a photo with nothing measured
// gives {}. On reading, a missing member keeps the default that a fresh Measurements has.
void write_measurements(JsonWriter& w, const Measurements& m) {
  w.begin_object();
  if (m.focus) w.key("focus").f64(*m.focus);
  if (m.face_sharpness) w.key("face_sharpness").f64(*m.face_sharpness);
  if (m.soft_share) w.key("soft_share").f32(*m.soft_share);
  if (m.faces) w.key("faces").u64(*m.faces);
  if (m.faces_closed) w.key("faces_closed").u64(*m.faces_closed);
  if (m.closed_eyes) w.key("closed_eyes").f32(*m.closed_eyes);
  if (m.underexposed) w.key("underexposed").f32(*m.underexposed);
  if (m.overexposed) w.key("overexposed").f32(*m.overexposed);
  // False is the field's default, so only true has to be written; a missing key reads back as
  // false.
  if (m.graphic) w.key("graphic").boolean(true);
  w.end_object();
}

// Leaves out absent parts as write_measurements does, but with its own key order: closed_eyes is
// key 1 here and key 5 there, so each struct needs its own key table and switch.
void write_bad_shot(JsonWriter& w, const BadShot& b) {
  w.begin_object();
  if (b.blur) w.key("blur").f32(*b.blur);
  if (b.closed_eyes) w.key("closed_eyes").f32(*b.closed_eyes);
  if (b.underexposed) w.key("underexposed").f32(*b.underexposed);
  if (b.overexposed) w.key("overexposed").f32(*b.overexposed);
  if (b.faces) w.key("faces").u64(*b.faces);
  if (b.faces_closed) w.key("faces_closed").u64(*b.faces_closed);
  w.end_object();
}

// Called right after w.key(): the key is already in the text, so a value has to follow it even
// when there is none to give.
void write_optional_text(JsonWriter& w, const std::optional<std::string>& text) {
  if (text) {
    w.string(*text);
  } else {
    w.null();
  }
}

// Needs a key before it, like write_optional_text. A NaN or infinity also ends up as null in the
// text, so it comes back as an absent value.
void write_optional_f64(JsonWriter& w, std::optional<double> value) {
  if (value) {
    w.f64(*value);
  } else {
    w.null();
  }
}

// --- reading ---------------------------------------------------------------

constexpr std::string_view kMeasurementKeys[] = {"focus",       "face_sharpness", "soft_share",
                                                 "faces",       "faces_closed",   "closed_eyes",
                                                 "underexposed", "overexposed",   "graphic"};
// The 9 is the number of keys, and the two zero masks make no member required in either form. That
// has to stay so, since the writer drops absent parts and {} must remain readable.
constexpr JsonStruct kMeasurementsShape{"Measurements", kMeasurementKeys, 9, 0, 0};

constexpr std::string_view kBadShotKeys[] = {"blur",       "closed_eyes", "underexposed",
                                             "overexposed", "faces",      "faces_closed"};
constexpr JsonStruct kBadShotShape{"BadShot", kBadShotKeys, 6, 0, 0};

constexpr std::string_view kColourKeys[] = {"hue", "coverage"};
// Both bits are set in both masks: a colour with only a hue or only a coverage is refused, not
// filled up with 0.
constexpr JsonStruct kColourShape{"Colour", kColourKeys, 2, 0b11, 0b11};

// A key's position here is also its bit in the kPhotoShape masks, its case in deserialize_photo
// and its place in the array form. A key inserted in the middle would shift all three; "kind", for
// example, is position 19, the top bit of the array mask.
constexpr std::string_view kPhotoKeys[] = {
    "path",    "name",     "size", "width",        "height", "taken",  "blur",
    "preview", "thumb",    "measurements", "bad_shot", "library", "missing", "lat",
    "lon",     "preview_dims", "format", "device", "colour", "kind", "video"};
// Object form: path, name, size, width, height, taken and preview. Array
// form: the first eight values and kind (the others have defaults).
constexpr JsonStruct kPhotoShape{"Photo", kPhotoKeys, 21, 0b1011'1111, 0b1000'0000'0000'1111'1111};

constexpr std::string_view kRecordKeys[] = {"photo", "sha", "phash", "turned"};
// The object form needs only "photo" (bit 0). The array form needs the first three values (bits 0
// to 2) and may end before "turned", which the writer leaves out when there are no such hashes.
constexpr JsonStruct kRecordShape{"Record", kRecordKeys, 4, 0b0001, 0b0111};

// This helper and the two after it differ only in the number type. The lambda reads from the same
// reader, so it continues at the position read_json_optional has reached.
Expected<void> read_optional_f64(JsonReader& r, std::optional<double>& out) {
  return read_json_optional(r, out, [&] { return r.read_f64(); });
}
Expected<void> read_optional_f32(JsonReader& r, std::optional<float>& out) {
  return read_json_optional(r, out, [&] { return r.read_f32(); });
}
Expected<void> read_optional_u16(JsonReader& r, std::optional<uint16_t>& out) {
  return read_json_optional(r, out, [&] { return r.read_u16(); });
}

// The index i is the position in kMeasurementKeys, whatever the order of the members in the text.
// The default case is index 8, "graphic"; a new key needs its own case before it, or its value
// would be read into that flag.
Expected<Measurements> read_measurements(JsonReader& r) {
  Measurements m;
  auto done = read_json_struct(r, kMeasurementsShape, [&](size_t i) -> Expected<void> {
    switch (i) {
      case 0: return read_optional_f64(r, m.focus);
      case 1: return read_optional_f64(r, m.face_sharpness);
      case 2: return read_optional_f32(r, m.soft_share);
      case 3: return read_optional_u16(r, m.faces);
      case 4: return read_optional_u16(r, m.faces_closed);
      case 5: return read_optional_f32(r, m.closed_eyes);
      case 6: return read_optional_f32(r, m.underexposed);
      case 7: return read_optional_f32(r, m.overexposed);
      default: return assign_json(r.read_bool(), m.graphic);
    }
  });
  if (!done) return std::move(done).take_error();
  return m;
}

// Follows kBadShotKeys in the same way, with index 5, "faces_closed", as the default case.
Expected<BadShot> read_bad_shot(JsonReader& r) {
  BadShot b;
  auto done = read_json_struct(r, kBadShotShape, [&](size_t i) -> Expected<void> {
    switch (i) {
      case 0: return read_optional_f32(r, b.blur);
      case 1: return read_optional_f32(r, b.closed_eyes);
      case 2: return read_optional_f32(r, b.underexposed);
      case 3: return read_optional_f32(r, b.overexposed);
      case 4: return read_optional_u16(r, b.faces);
      default: return read_optional_u16(r, b.faces_closed);
    }
  });
  if (!done) return std::move(done).take_error();
  return b;
}

Expected<Colour> read_colour(JsonReader& r) {
  Colour c;
  auto done = read_json_struct(r, kColourShape, [&](size_t i) -> Expected<void> {
    return assign_json(r.read_f32(), i == 0 ? c.hue : c.coverage);
  });
  if (!done) return std::move(done).take_error();
  return c;
}

// Counterpart of the two-element array in serialize_photo: element 0 becomes first and element 1
// becomes second.
Expected<std::pair<uint32_t, uint32_t>> read_dims(JsonReader& r) {
  uint32_t dims[2] = {0, 0};
  auto done = read_json_fixed_array(r, 2, [&](size_t i) { return assign_json(r.read_u32(), dims[i]); });
  if (!done) return std::move(done).take_error();
  return std::pair<uint32_t, uint32_t>(dims[0], dims[1]);
}

// The order of the elements carries meaning, as each position stands for one rotation, so they are
// stored by index exactly as serialize_record wrote them.
Expected<std::array<u128, 3>> read_turned(JsonReader& r) {
  std::array<u128, 3> hashes{};
  auto done = read_json_fixed_array(r, 3, [&](size_t i) { return assign_json(r.read_u128(), hashes[i]); });
  if (!done) return std::move(done).take_error();
  return hashes;
}

}  // namespace

// Opens its writer on the caller's text and appends, leaving what is already there.
// serialize_record and write_photo_list both depend on this to place photos inside larger JSON.
void serialize_photo(const Photo& p, std::string& out) {
  JsonWriter w(out);
  w.begin_object();
  w.key("path").string(p.path);
  w.key("name").string(p.name);
  w.key("size").u64(p.size);
  w.key("width").u64(p.width);
  w.key("height").u64(p.height);
  w.key("taken").i64(p.taken);
  w.key("blur");
  write_optional_f64(w, p.blur);
  w.key("preview").string(p.preview);
  w.key("thumb");
  write_optional_text(w, p.thumb);
  w.key("measurements");
  write_measurements(w, p.measurements);
  w.key("bad_shot");
  write_bad_shot(w, p.bad_shot);
  w.key("library").boolean(p.library);
  w.key("missing").boolean(p.missing);
  w.key("lat");
  write_optional_f64(w, p.lat);
  w.key("lon");
  write_optional_f64(w, p.lon);
  w.key("preview_dims");
  if (p.preview_dims) {
    w.begin_array().u64(p.preview_dims->first).u64(p.preview_dims->second).end_array();
  } else {
    w.null();
  }
  w.key("format").string(p.format);
  w.key("device");
  write_optional_text(w, p.device);
  w.key("colour");
  // A colour with a non-finite part has no form the reader would take back
  // (a null hue fails the whole photo), so it is written as no colour.
  if (p.colour && std::isfinite(p.colour->hue) && std::isfinite(p.colour->coverage)) {
    // Hue and coverage are written together because kColourShape requires both.
    w.begin_object().key("hue").f32(p.colour->hue).key("coverage").f32(p.colour->coverage).end_object();
  } else {
    w.null();
  }
  w.key("kind");
  write_optional_text(w, p.kind);
  w.key("video").boolean(p.video);
  w.end_object();
}

// Starts from a default Photo, and each member found overwrites one field. An object without
// "video" therefore gives false, and one without "blur" gives none, while a missing "path" fails
// because its bit is set in the object mask.
Expected<Photo> deserialize_photo(JsonReader& r) {
  Photo p;
  auto done = read_json_struct(r, kPhotoShape, [&](size_t i) -> Expected<void> {
    switch (i) {
      case 0: return assign_json(json_read_text(r), p.path);
      case 1: return assign_json(json_read_text(r), p.name);
      case 2: return assign_json(r.read_u64(), p.size);
      case 3: return assign_json(r.read_u32(), p.width);
      case 4: return assign_json(r.read_u32(), p.height);
      case 5: return assign_json(r.read_i64(), p.taken);
      case 6: return read_optional_f64(r, p.blur);
      case 7: return assign_json(json_read_text(r), p.preview);
      case 8: return assign_json(json_read_option(r), p.thumb);
      case 9: return assign_json(read_measurements(r), p.measurements);
      case 10: return assign_json(read_bad_shot(r), p.bad_shot);
      case 11: return assign_json(r.read_bool(), p.library);
      case 12: return assign_json(r.read_bool(), p.missing);
      case 13: return read_optional_f64(r, p.lat);
      case 14: return read_optional_f64(r, p.lon);
      case 15: return read_json_optional(r, p.preview_dims, [&] { return read_dims(r); });
      case 16: return assign_json(json_read_text(r), p.format);
      case 17: return assign_json(json_read_option(r), p.device);
      case 18: return read_json_optional(r, p.colour, [&] { return read_colour(r); });
      case 19: return assign_json(json_read_option(r), p.kind);
      default: return assign_json(r.read_bool(), p.video);
    }
  });
  // The half-filled photo is dropped, and only the error moves on to the caller, so a partly read
  // record never gets out.
  if (!done) return std::move(done).take_error();
  return p;
}

void serialize_record(const Record& record, std::string& out) {
  JsonWriter w(out);
  w.begin_object();
  w.key("photo");
  // The photo goes straight into the text that value_slot() hands out, as the value of the "photo"
  // key just written, which saves building it in a separate string and copying it.
  serialize_photo(record.photo, w.value_slot());
  w.key("sha");
  write_optional_text(w, record.sha);
  w.key("phash");
  if (record.phash) {
    w.u128(*record.phash);
  } else {
    w.null();
  }
  if (record.turned) {
    w.key("turned").begin_array();
    for (u128 h : *record.turned) w.u128(h);
    w.end_array();
  }
  w.end_object();
}

// The nested photo is read by deserialize_photo from the same reader, so an error inside it fails
// the whole record.
Expected<Record> deserialize_record(JsonReader& r) {
  Record record;
  auto done = read_json_struct(r, kRecordShape, [&](size_t i) -> Expected<void> {
    switch (i) {
      case 0: return assign_json(deserialize_photo(r), record.photo);
      case 1: return assign_json(json_read_option(r), record.sha);
      case 2: return read_json_optional(r, record.phash, [&] { return r.read_u128(); });
      default: return read_json_optional(r, record.turned, [&] { return read_turned(r); });
    }
  });
  if (!done) return std::move(done).take_error();
  return record;
}

void write_photo_list(const std::vector<Photo>& photos, std::string& out) {
  // A regroup reply carries every photo of the scan: tens of megabytes at
  // tens of thousands of photos, which one thread takes the best part of a
  // second to write. Runs of photos are written side by side, each into its
  // own text, and joined in order.
  constexpr size_t kRun = 512;
  // Rounds up so that a last, shorter run is counted: 1000 photos give (1000 + 511) / 512 = 2
  // runs, covering 0 to 511 and 512 to 999. No photos give 0 runs, and the result is [].
  const size_t runs = (photos.size() + kRun - 1) / kRun;
  // Sized before the parallel part, so the vector never reallocates and each run touches only its
  // own string; that is why no lock is needed.
  std::vector<std::string> texts(runs);
  parallel_each(runs, [&](size_t r) {
    std::string& text = texts[r];
    const size_t end = std::min(photos.size(), (r + 1) * kRun);
    // Only an estimate to avoid regrowth; longer photos still fit, as the string grows when
    // needed.
    text.reserve((end - r * kRun) * 600);
    for (size_t i = r * kRun; i < end; ++i) {
      // Tests the index in the whole list, not in the run. Run 1 starts at photo 512 and so begins
      // with a comma, which lets the runs be joined below with nothing between them.
      if (i) text += ',';
      serialize_photo(photos[i], text);
    }
  });
  // Starts at 2 for the brackets; the commas are already counted in the run texts.
  size_t length = 2;
  for (const std::string& text : texts) length += text.size();
  out.reserve(out.size() + length);
  out += '[';
  for (const std::string& text : texts) out += text;
  out += ']';
}

}  // namespace vallix
