// The preset table: the embedded filters.json, parsed once.
#include "filters/presets.h"

#include <cstdio>
#include <cstdlib>

#include "core/json/json_struct.h"
#include "core/sha256.h"

// Generated at build time from filters.json (see this folder's CMakeLists.txt).
std::string_view vallix_filters_json();

namespace vallix::filters {
namespace {

// The position of a key here is the index handed to the callback in `read_flash`, so this order
// and that of `fields` must change together.
constexpr std::string_view kFlashKeys[] = {"cx",    "cy",  "r0",   "key", "least", "most", "alone",
                                           "spare", "dim", "edge", "thr", "sigma", "bloom"};
constexpr JsonStruct kFlashShape{"Flash", kFlashKeys, 13, (1u << 13) - 1, (1u << 13) - 1};

constexpr std::string_view kFilterKeys[] = {"id", "matrix", "flash"};
// Bits 0 and 1 stand for "id" and "matrix". Bit 2, "flash", is left out of both masks because a
// preset may lack it. A new key needs its place in the list, the count, the masks and the switch
// below.
constexpr JsonStruct kFilterShape{"Filter", kFilterKeys, 3, 0b011, 0b011};

Expected<Flash> read_flash(JsonReader& r) {
  // `fields` points into this local, so the values land in `f` directly. It is returned only if
  // the whole object was read.
  Flash f;
  float* fields[] = {&f.cx,    &f.cy,  &f.r0,   &f.key, &f.least, &f.most, &f.alone,
                     &f.spare, &f.dim, &f.edge, &f.thr, &f.sigma, &f.bloom};
  auto done = read_json_struct(r, kFlashShape, [&](size_t i) { return assign_json(r.read_f32(), *fields[i]); });
  if (!done) return std::move(done).take_error();
  return f;
}

Expected<Filter> read_filter(JsonReader& r) {
  Filter filter;
  auto done = read_json_struct(r, kFilterShape, [&](size_t i) -> Expected<void> {
    // The case numbers are positions in `kFilterKeys`; the default case is index 2, "flash".
    switch (i) {
      case 0:
        return assign_json(r.read_string(), filter.id);
      case 1:
        return read_json_fixed_array(r, 12, [&](size_t k) { return assign_json(r.read_f32(), filter.matrix[k]); });
      default: {
        auto flash = read_flash(r);
        if (!flash) return std::move(flash).take_error();
        filter.flash = *flash;
        return {};
      }
    }
  });
  if (!done) return std::move(done).take_error();
  return filter;
}

}  // namespace

Expected<std::vector<Filter>> parse_presets(std::string_view text) {
  JsonReader r(text);
  std::vector<Filter> list;
  // All elements share one reader, so each call continues where the previous preset ended. The
  // first bad preset fails the whole list, and no partial list is returned.
  auto read = read_json_sequence(r, [&]() -> Expected<void> {
    auto filter = read_filter(r);
    if (!filter) return std::move(filter).take_error();
    list.push_back(std::move(*filter));
    return {};
  });
  if (!read) return std::move(read).take_error();
  // Even a list that was read completely is dropped if the reader's closing check fails.
  if (auto end = r.finish(); !end) return std::move(end).take_error();
  return list;
}

std::string_view presets_text() { return vallix_filters_json(); }

// Hashes the text and not the parsed values, so a mere change of spacing in the JSON also changes
// the digest.
std::string presets_digest() { return sha256_hex(presets_text()).substr(0, 12); }

}  // namespace vallix::filters

namespace vallix {

std::span<const Filter> presets_init() {
  // A function-local static: the first caller parses, concurrent callers wait
  // for it, and the list is never written again.
  static const std::vector<Filter> list = [] {
    auto parsed = filters::parse_presets(filters::presets_text());
    if (!parsed) {
      // The text is fixed at build time; this marks a defective build.
      std::fprintf(stderr, "src/filters.json parses: %s\n", parsed.error().c_str());
      std::abort();
    }
    // `*parsed` is not a plain local variable, so without the move the vector would be copied.
    return std::move(*parsed);
  }();
  return list;
}

// The pointer refers to an element of the shared static list, so callers may keep it but must not
// free it. If two presets had the same id, the first would be found.
const Filter* find_preset(std::string_view id) {
  for (const Filter& f : presets_init())
    if (f.id == id) return &f;
  return nullptr;
}

}  // namespace vallix
