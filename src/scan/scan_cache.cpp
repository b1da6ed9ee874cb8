// Loading and saving the scan cache file. The reader is strict (any fault
// makes the whole file count as empty) because a cache is only worth its
// exactness: a half-understood entry could pair a file with another file's
// analysis.
#include "scan/scan_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>

#include "core/hex_text.h"
#include "core/json/json_struct.h"
#include "core/json/json_writer.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/photo_json.h"
#include "core/user_dirs.h"
#include "scan/cache_file_text.h"

namespace vallix {
namespace {

constexpr std::string_view kCacheKeys[] = {"version", "files"};
constexpr JsonStruct kCacheShape{"ScanCache", kCacheKeys, 2, 0b11, 0b11};

// "path_bytes" follows the three members of an entry only when the file's
// path is not UTF-8: the member's name is the path's text, which such a path
// shares with others ("shot\xff.png" and "shot\xfe.png" both read
// "shot\uFFFD.png"), so the path itself is kept beside it in hexadecimal.
// Readers that know only the three members skip it.
constexpr std::string_view kEntryKeys[] = {"mtime", "size", "record", "path_bytes"};
constexpr JsonStruct kEntryShape{"CachedFile", kEntryKeys, 4, 0b0111, 0b0111};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of lower-case hexadecimal text; none when it is not such text.
std::optional<std::string> bytes_of_hex(std::string_view hex) {
  if (hex.size() % 2) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = hex_digit(hex[i]), low = hex_digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

Expected<CachedFile> read_entry(JsonReader& r, std::optional<std::string>& path_bytes) {
  CachedFile entry;
  path_bytes.reset();
  auto done = read_json_struct(r, kEntryShape, [&](size_t i) -> Expected<void> {
    switch (i) {
      case 0:
        return assign_json(r.read_i64(), entry.mtime);
      case 1:
        return assign_json(r.read_u64(), entry.size);
      case 2:
        return assign_json(deserialize_record(r), entry.record);
      default: {
        auto hex = r.read_string();
        if (!hex) return std::move(hex).take_error();
        path_bytes = bytes_of_hex(*hex);
        return {};
      }
    }
  });
  if (!done) return std::move(done).take_error();
  return entry;
}

// The "files" map, by the files' own paths: a member's name, or the path
// bytes beside it when they are given and read as that name. A path given
// twice keeps its later entry.
Expected<void> read_files(JsonReader& r, std::unordered_map<std::string, CachedFile>& files) {
  const auto peek = r.peek_value_start();
  if (!peek) return r.error_at_next("EOF while parsing a value");
  if (*peek != '{') return r.invalid_type("a map");
  if (auto e = r.enter(); !e) return e;
  r.advance();
  // An entry takes about a kilobyte of text; reserving spares the rehashes.
  files.reserve(r.text().size() / 1024 + 16);
  bool first = true;
  for (;;) {
    auto key = r.next_key(first);
    if (!key) return std::move(key).take_error();
    if (!*key) break;
    if (auto e = r.read_colon(); !e) return e;
    std::optional<std::string> path_bytes;
    auto entry = read_entry(r, path_bytes);
    if (!entry) return std::move(entry).take_error();
    if (path_bytes && lossy_path_text(*path_bytes) == **key)
      files.insert_or_assign(std::move(*path_bytes), std::move(*entry));
    else
      files.insert_or_assign(std::move(**key), std::move(*entry));
  }
  r.leave();
  return r.end_object();
}

}  // namespace

Expected<ScanCache> parse_scan_cache(std::string_view text) {
  ScanCache cache;
  cache.version = 0;
  JsonReader r(text);
  auto done = read_json_struct(r, kCacheShape, [&](size_t i) -> Expected<void> {
    if (i == 0) return assign_json(r.read_u32(), cache.version);
    cache.files.clear();  // only reached once: a repeated key fails first
    return read_files(r, cache.files);
  });
  if (!done) return std::move(done).take_error();
  if (auto end = r.finish(); !end) return std::move(end).take_error();
  return cache;
}

namespace {

// One record to write: the file's stamp and its record, which stays where
// the caller keeps it (a full cache is not copied to be saved).
struct EntryToWrite {
  int64_t mtime = 0;
  uint64_t size = 0;
  const Record* record = nullptr;
};

void append_entry(std::string& out, std::string_view path, const EntryToWrite& entry) {
  const bool text = is_valid_utf8(path);
  append_json_string(out, text ? path : std::string_view(lossy_path_text(std::string(path))));
  out += ":{\"mtime\":";
  append_i64(out, entry.mtime);
  out += ",\"size\":";
  append_u64(out, entry.size);
  out += ",\"record\":";
  serialize_record(*entry.record, out);
  if (!text) {
    out += ",\"path_bytes\":\"";
    out += hex_text(reinterpret_cast<const unsigned char*>(path.data()), path.size());
    out.push_back('"');
  }
  out.push_back('}');
}

// The entries of `kept` that `fresh` does not replace, then those of `fresh`.
std::string serialize_cache(const ScanCache& kept, const std::unordered_map<std::string_view, EntryToWrite>& fresh) {
  std::string out;
  // A typical entry takes a little over a kilobyte.
  out.reserve((kept.files.size() + fresh.size()) * 1280 + 64);
  out += "{\"version\":";
  append_u64(out, SCAN_CACHE_VERSION);
  out += ",\"files\":{";
  bool first = true;
  for (const auto& [path, entry] : kept.files) {
    if (fresh.contains(path)) continue;
    if (!first) out.push_back(',');
    first = false;
    append_entry(out, path, EntryToWrite{entry.mtime, entry.size, &entry.record});
  }
  for (const auto& [path, entry] : fresh) {
    if (!first) out.push_back(',');
    first = false;
    append_entry(out, path, entry);
  }
  out += "}}";
  return out;
}

// Saves read, merge and rewrite the whole file; two saves of this process (a
// scan ending while add_to_scan saves) must not lose each other's records.
std::mutex& save_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

std::optional<FileStamp> file_stamp(const std::string& path) {
  if (!is_system_path(path)) return std::nullopt;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  if (st.st_mtim.tv_nsec < 0 || st.st_mtim.tv_nsec >= 1'000'000'000) return std::nullopt;
  if (st.st_mtim.tv_sec < 0) return std::nullopt;
  return FileStamp{static_cast<uint64_t>(st.st_mtim.tv_sec), static_cast<uint64_t>(st.st_size)};
}

const CachedFile* ScanCache::find_fresh(const std::string& path, const FileStamp& stamp) const {
  auto it = files.find(path);
  if (it == files.end() || !it->second.matches(stamp)) return nullptr;
  return &it->second;
}

std::optional<std::string> scan_cache_path() {
  auto dir = app_cache_dir();
  if (!dir || !is_system_path(*dir)) return std::nullopt;
  const std::string scans = path_join(*dir, "scans");
  std::error_code ec;
  std::filesystem::create_directories(scans, ec);
  if (ec) return std::nullopt;
  // create_directories accepts an existing path only when it is a folder.
  return path_join(scans, "cache.json");
}

ScanCache load_scan_cache(const std::optional<std::string>& path) {
  if (!path) return {};
  CacheFileText text;
  if (!read_cache_file(*path, kScanCacheMaxBytes, text)) return {};
  auto cache = parse_scan_cache(text.view());
  if (!cache || cache->version != SCAN_CACHE_VERSION) return {};
  return std::move(*cache);
}

void save_scan_cache(const std::optional<std::string>& path, std::span<const StampedRecord> records) {
  if (!path || !is_system_path(*path)) return;
  std::lock_guard<std::mutex> guard(save_lock());

  const ScanCache cache = load_scan_cache(path);
  // The records to save, by path; of a path given twice the later record
  // wins, as does a saved record over the entry on disk.
  std::unordered_map<std::string_view, EntryToWrite> fresh;
  fresh.reserve(records.size());
  for (const StampedRecord& item : records) {
    if (!item.record || !item.stamp) continue;
    const std::string_view path = item.path.empty() ? std::string_view(item.record->photo.path) : item.path;
    const auto now = file_stamp(std::string(path));
    if (!now || *now != *item.stamp) continue;
    fresh.insert_or_assign(path, EntryToWrite{static_cast<int64_t>(now->mtime), now->size, item.record});
  }

  if (cache.files.empty() && fresh.empty()) {
    unlink(path->c_str());
    return;
  }
  const std::string text = serialize_cache(cache, fresh);
  // Two processes may save at once; each writes under a name of its own.
  write_cache_file(*path, text, "cache.json");
}

}  // namespace vallix
