// Manifest encoding and decoding. See manifest.h.
#include "project/manifest.h"

#include "project/cbor_reader.h"
#include "project/cbor_writer.h"
#include "project/container_error.h"

namespace vallix::container {
namespace {

using cbor::Reader;

// Turns a Manifest into CBOR and back. encode_manifest writes nested maps and arrays in a fixed
// order through one Writer, with optional_value putting null where an entry has no value.
// decode_manifest runs one Reader over the bytes; decode hands nested maps and arrays to helpers
// that share the reader's position, so each helper has to consume exactly its own value. A
// Malformed exception from any depth ends the decoding and becomes an error result.
template <class T, class Write>
void optional_value(cbor::Writer& w, const std::optional<T>& value, Write write) {
  if (value)
    write(*value);
  else
    w.null();
}

void encode_entry(cbor::Writer& w, const Entry& e) {
  // The length is written before the members, so it has to equal the number of keys below: adding
  // or removing a key changes this 12 too. An empty optional still writes its key, with null,
  // which keeps the count constant.
  w.map(12);
  w.text("root").uint(e.root);
  w.text("path").text(e.path);
  w.text("size").uint(e.size);
  w.text("sha");
  optional_value(w, e.sha, [&](const std::string& v) { w.text(v); });
  w.text("phash");
  optional_value(w, e.phash, [&](const std::string& v) { w.text(v); });
  w.text("taken").integer(e.taken);
  w.text("blur");
  optional_value(w, e.blur, [&](double v) { w.float64(v); });
  w.text("bad_shot");
  // The value is already one encoded CBOR item, so its bytes go in unchanged; writing it as text
  // would wrap it in a string.
  optional_value(w, e.bad_shot, [&](const CborValue& v) { w.raw(v.encoded); });
  w.text("extra");
  optional_value(w, e.extra, [&](const CborValue& v) { w.raw(v.encoded); });
  w.text("kept").boolean(e.kept);
  w.text("thumbnail");
  optional_value(w, e.thumbnail, [&](uint32_t v) { w.uint(v); });
  w.text("original");
  optional_value(w, e.original, [&](uint32_t v) { w.uint(v); });
}

// A generic value kept as its bytes: the tags in front belong to it, and only
// an untagged null or undefined means none. Its content must be well-formed.
std::optional<CborValue> generic_value(Reader& r, int level) {
  if (r.remaining() == 0) Reader::fail();
  const uint8_t first = static_cast<uint8_t>(r.bytes()[r.position()]);
  // In CBOR 0xF6 is null and 0xF7 is undefined. A tagged null starts with a tag byte instead, so
  // it falls through and is kept as a value.
  if (first == 0xF6 || first == 0xF7) {
    r.skip(level);
    return std::nullopt;
  }
  const size_t start = r.position();
  // Skipping walks over the item, nested content included, and the distance covered is the length
  // to copy: from position 10 to 15, five bytes are kept.
  r.skip(level);
  return CborValue{std::string(r.bytes().substr(start, r.position() - start))};
}

std::optional<std::string> optional_text(Reader& r, int level) {
  if (r.take_null(level)) return std::nullopt;
  return r.read_text(level, true);
}

ProjectSettings decode_settings(Reader& r, int level) {
  ProjectSettings s;
  // The case numbers are positions in the key list, so the list and the switch have to change
  // together.
  cbor::read_typed_map(r, level, {"similarity_threshold", "blur_threshold", "face_threshold"}, {0, 1, 2},
                       [&](int index, int in) {
                         switch (index) {
                           case 0:
                             s.similarity_threshold = static_cast<uint32_t>(r.read_uint(in, UINT32_MAX));
                             break;
                           case 1:
                             s.blur_threshold = r.read_float(in);
                             break;
                           case 2:
                             s.face_threshold = r.read_float(in);
                             break;
                         }
                       });
  return s;
}

std::optional<uint32_t> optional_index(Reader& r, int level) {
  if (r.take_null(level)) return std::nullopt;
  return static_cast<uint32_t>(r.read_uint(level, UINT32_MAX));
}

Entry decode_entry(Reader& r, int level) {
  Entry e;
  e.kept = false;  // a missing `kept` reads as false
  // The index list picks out root, path, size and taken. kept is not in it, which is why it needs
  // the value set above rather than the true an Entry starts with.
  cbor::read_typed_map(
      r, level,
      {"root", "path", "size", "sha", "phash", "taken", "blur", "bad_shot", "extra", "kept", "thumbnail", "original"},
      {0, 1, 2, 5}, [&](int index, int in) {
        switch (index) {
          case 0:
            e.root = static_cast<uint32_t>(r.read_uint(in, UINT32_MAX));
            break;
          case 1:
            e.path = r.read_text(in, true);
            break;
          case 2:
            e.size = r.read_uint(in, UINT64_MAX);
            break;
          case 3:
            e.sha = optional_text(r, in);
            break;
          case 4:
            e.phash = optional_text(r, in);
            break;
          case 5:
            e.taken = r.read_int(in);
            break;
          case 6:
            if (r.take_null(in))
              e.blur.reset();
            else
              e.blur = r.read_float(in);
            break;
          case 7:
            e.bad_shot = generic_value(r, in);
            break;
          case 8:
            e.extra = generic_value(r, in);
            break;
          case 9:
            e.kept = r.read_bool(in);
            break;
          case 10:
            e.thumbnail = optional_index(r, in);
            break;
          case 11:
            e.original = optional_index(r, in);
            break;
        }
      });
  return e;
}

// Reads a definite or indefinite array, item by item.
template <class Read>
void read_array(Reader& r, int level, Read read) {
  // Items are read at the container's inner level, not the array's own, so the nesting depth
  // carries on into entries and groups.
  cbor::Container items = r.enter_array(level);
  while (r.next(items)) read(items.inner);
}

// Members are appended in file order, which matters because suggested is a position in that list
// and not an entry index: members 4, 7, 9 with suggested 1 means entry 7.
Group decode_group(Reader& r, int level) {
  Group g;
  cbor::read_typed_map(r, level, {"members", "suggested", "kind"}, {0, 1, 2}, [&](int index, int in) {
    switch (index) {
      case 0:
        read_array(r, in, [&](int item) { g.members.push_back(static_cast<uint32_t>(r.read_uint(item, UINT32_MAX))); });
        break;
      case 1:
        g.suggested = static_cast<uint32_t>(r.read_uint(in, UINT32_MAX));
        break;
      case 2:
        g.kind = r.read_text(in, true);
        break;
    }
  });
  return g;
}

Manifest decode(Reader& r) {
  Manifest m;
  // The outermost map is level 1; deeper values use the level handed to the lambda.
  cbor::read_typed_map(r, 1, {"name", "created", "settings", "roots", "entries", "groups"}, {0, 1, 2, 3, 4, 5},
                       [&](int index, int in) {
                         switch (index) {
                           case 0:
                             m.name = r.read_text(in, true);
                             break;
                           case 1:
                             m.created = r.read_int(in);
                             break;
                           case 2:
                             m.settings = decode_settings(r, in);
                             break;
                           case 3:
                             read_array(r, in, [&](int item) { m.roots.push_back(r.read_text(item, true)); });
                             break;
                           case 4:
                             read_array(r, in, [&](int item) { m.entries.push_back(decode_entry(r, item)); });
                             break;
                           case 5:
                             read_array(r, in, [&](int item) { m.groups.push_back(decode_group(r, item)); });
                             break;
                         }
                       });
  return m;
}

}  // namespace

// Adds to whatever `out` already holds. The order of the writes is the format's key order, and
// each map or array length precedes its content, so a new member means raising the matching count.
void encode_manifest(const Manifest& m, std::string& out) {
  cbor::Writer w(out);
  w.map(6);
  w.text("name").text(m.name);
  w.text("created").integer(m.created);
  w.text("settings").map(3);
  w.text("similarity_threshold").uint(m.settings.similarity_threshold);
  w.text("blur_threshold").float64(m.settings.blur_threshold);
  w.text("face_threshold").float64(m.settings.face_threshold);
  w.text("roots").array(m.roots.size());
  for (const std::string& root : m.roots) w.text(root);
  w.text("entries").array(m.entries.size());
  for (const Entry& e : m.entries) encode_entry(w, e);
  w.text("groups").array(m.groups.size());
  for (const Group& g : m.groups) {
    w.map(3);
    w.text("members").array(g.members.size());
    for (uint32_t member : g.members) w.uint(member);
    w.text("suggested").uint(g.suggested);
    w.text("kind").text(g.kind);
  }
}

Expected<Manifest> decode_manifest(std::string_view bytes) {
  try {
    Reader reader(bytes, cbor::SimpleValues::basic_only);
    // The Manifest is returned only when no read threw, so a caller does not see a half-filled
    // one.
    return decode(reader);
  } catch (const cbor::Malformed&) {
    return failure_of(ErrorKind::unreadable);
  }
}

}  // namespace vallix::container
