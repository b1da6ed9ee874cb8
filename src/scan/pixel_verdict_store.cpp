/*
 * Keeps the pixel verdicts on pairs of photos in a JSON file beside the scan cache. Each entry
 * carries a stamp of both photos, and a save writes only the pairs whose stamps still match the
 * current records. A load takes the file whole or gives an empty set, and it does not compare
 * stamps with records. Entries and stamps are arrays without field names, so the writing and
 * reading functions must agree on the order.
 */
#include "scan/pixel_verdict_store.h"

#include <mutex>
#include <unordered_map>

#include "core/json/json_struct.h"
#include "core/json/json_writer.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/record_stamp.h"
#include "scan/cache_file_text.h"
#include "scan/scan_cache.h"

namespace vallix {
namespace {

// A file with another number is rejected whole, so this must change whenever the layout or meaning
// of the arrays does.
constexpr uint64_t kVersion = 1;
constexpr const char* kFileName = "pixel_verdicts.json";
// A verdict entry is far smaller than a scan cache entry and there are fewer
// of them than photos, so the scan cache's bound is bound enough.
constexpr uint64_t kPixelVerdictsMaxBytes = kScanCacheMaxBytes;

// These words are the stored form and must stay in step with verdict_of: a word it does not know
// makes the whole file fail to load.
const char* verdict_text(PixelVerdict verdict) {
  switch (verdict) {
    case PixelVerdict::yes:
      return "yes";
    case PixelVerdict::no:
      return "no";
    default:
      return "none";
  }
}

std::optional<PixelVerdict> verdict_of(std::string_view text) {
  if (text == "yes") return PixelVerdict::yes;
  if (text == "no") return PixelVerdict::no;
  if (text == "none") return PixelVerdict::none;
  return std::nullopt;
}

// [size, width, height, taken, phash, blur bits, thumb, preview]
void write_stamp(JsonWriter& w, const RecordStamp& s) {
  // read_stamp relies on this order. Absent values are written as null instead of being left out,
  // which keeps the array at 8 elements and the later positions fixed.
  w.begin_array().u64(s.size).u64(s.width).u64(s.height).i64(s.taken);
  if (s.phash)
    w.u128(*s.phash);
  else
    w.null();
  if (s.blur_bits)
    w.u64(*s.blur_bits);
  else
    w.null();
  if (s.thumb)
    w.string(*s.thumb);
  else
    w.null();
  w.string(s.preview).end_array();
}

Expected<RecordStamp> read_stamp(JsonReader& r) {
  RecordStamp s;
  auto done = read_json_fixed_array(r, 8, [&](size_t i) -> Expected<void> {
    switch (i) {
      case 0:
        return assign_json(r.read_u64(), s.size);
      case 1:
        return assign_json(r.read_u32(), s.width);
      case 2:
        return assign_json(r.read_u32(), s.height);
      case 3:
        return assign_json(r.read_i64(), s.taken);
      case 4:
        return read_json_optional(r, s.phash, [&] { return r.read_u128(); });
      case 5:
        return read_json_optional(r, s.blur_bits, [&] { return r.read_u64(); });
      case 6:
        return read_json_optional(r, s.thumb, [&] { return r.read_string(); });
      default:
        return assign_json(r.read_string(), s.preview);
    }
  });
  if (!done) return std::move(done).take_error();
  return s;
}

// [kept path, runner-up path, verdict, kept stamp, runner-up stamp]
Expected<void> read_entry(JsonReader& r, PixelVerdicts& out) {
  std::string kept, runner_up, verdict;
  CachedPixelVerdict cached;
  auto done = read_json_fixed_array(r, 5, [&](size_t i) -> Expected<void> {
    switch (i) {
      case 0:
        return assign_json(r.read_string(), kept);
      case 1:
        return assign_json(r.read_string(), runner_up);
      case 2:
        return assign_json(r.read_string(), verdict);
      case 3:
        return assign_json(read_stamp(r), cached.kept);
      default:
        return assign_json(read_stamp(r), cached.runner_up);
    }
  });
  if (!done) return done;
  const auto known = verdict_of(verdict);
  // One unknown word fails the entire parse, not just this entry.
  if (!known) return r.error_here("an unknown pixel verdict");
  cached.verdict = *known;
  // If the file lists a pair twice, the later entry replaces the earlier one.
  out.insert_or_assign({std::move(kept), std::move(runner_up)}, std::move(cached));
  return {};
}

constexpr std::string_view kFileKeys[] = {"version", "verdicts"};
constexpr JsonStruct kFileShape{"PixelVerdicts", kFileKeys, 2, 0b11, 0b11};

// Saves of this process one at a time: two regroups may end close together.
std::mutex& save_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

std::optional<std::string> pixel_verdicts_path(const std::optional<std::string>& scan_cache) {
  if (!scan_cache) return std::nullopt;
  // With the scan cache at /c/scan.json, the verdicts go to /c/pixel_verdicts.json.
  const auto folder = path_parent(*scan_cache);
  if (!folder) return std::nullopt;
  return path_join(*folder, kFileName);
}

std::string pixel_verdicts_json(const PixelVerdicts& verdicts, const std::vector<Record>& records) {
  std::unordered_map<std::string_view, const Record*> by_path;
  by_path.reserve(records.size());
  // The keys are views into the records' own strings, so the records must stay unchanged while the
  // map is in use. If two records share a path, emplace keeps the first.
  for (const Record& r : records) by_path.emplace(r.photo.path, &r);
  const auto holds = [&](const std::string& path, const RecordStamp& stamp) {
    const auto it = by_path.find(path);
    // A photo that has left the records, or whose record no longer matches the stamp, does not
    // hold.
    return it != by_path.end() && stamp_matches(stamp, *it->second);
  };
  std::string out;
  JsonWriter w(out);
  w.begin_object().key("version").u64(kVersion).key("verdicts").begin_array();
  for (const auto& [pair, cached] : verdicts) {
    // One failing photo is enough to drop the pair, so outdated verdicts leave the file at the
    // next save.
    if (!holds(pair.first, cached.kept) || !holds(pair.second, cached.runner_up)) continue;
    w.begin_array().string(pair.first).string(pair.second).string(verdict_text(cached.verdict));
    write_stamp(w, cached.kept);
    write_stamp(w, cached.runner_up);
    w.end_array();
  }
  w.end_array().end_object();
  return out;
}

Expected<PixelVerdicts> parse_pixel_verdicts(std::string_view text) {
  JsonReader r(text);
  PixelVerdicts verdicts;
  uint64_t version = 0;
  auto done = read_json_struct(r, kFileShape, [&](size_t i) -> Expected<void> {
    if (i == 0) return assign_json(r.read_u64(), version);
    return read_json_sequence(r, [&] { return read_entry(r, verdicts); });
  });
  if (!done) return std::move(done).take_error();
  if (auto end = r.finish(); !end) return std::move(end).take_error();
  // The entries are parsed before the version is looked at, so a file with another layout may
  // already have failed above; either way nothing of it is returned.
  if (version != kVersion) return fail("an unknown version of the pixel verdicts");
  return verdicts;
}

PixelVerdicts load_pixel_verdicts(const std::optional<std::string>& path) {
  if (!path) return {};
  CacheFileText text;
  if (!read_cache_file(*path, kPixelVerdictsMaxBytes, text)) return {};
  auto verdicts = parse_pixel_verdicts(text.view());
  // A file that cannot be parsed gives the same empty set as a missing one, so the caller cannot
  // tell them apart.
  return verdicts ? std::move(*verdicts) : PixelVerdicts{};
}

void save_pixel_verdicts(const std::optional<std::string>& path, const PixelVerdicts& verdicts,
                         const std::vector<Record>& records) {
  if (!path || !is_system_path(*path)) return;
  // Built before the lock is taken, so the lock covers the write alone. A save that has to wait
  // writes the verdicts as they stood when its text was built.
  const std::string text = pixel_verdicts_json(verdicts, records);
  std::lock_guard<std::mutex> guard(save_lock());
  write_cache_file(*path, text, kFileName);
}

}  // namespace vallix
