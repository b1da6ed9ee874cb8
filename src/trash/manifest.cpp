/*
 * Turns a batch's entries into JSON text and back, and carries that text to and from the batch
 * folder. Writing builds the whole text first and hands it to write_file_replacing. Reading loads
 * the whole file and parses it entry by entry, checking each path and stored name as it is read.
 * One bad entry refuses the whole manifest, so a caller never takes a shortened list for the full
 * batch.
 */
#include "trash/manifest.h"

#include "core/json/json_reader.h"
#include "core/json/json_struct.h"
#include "core/json/json_writer.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/temporary_file.h"
#include "decoding/photo_file.h"
#include "trash/step_hook.h"

namespace vallix {
namespace {

// The order matters: a key's index is the field number that read_entry switches on.
constexpr std::string_view kEntryKeys[] = {"original", "stored", "preview"};
constexpr JsonStruct kEntryShape{"ManifestEntry", kEntryKeys, 3, 0b011, 0b011};

// Only the whole names "." and ".." are refused, so "a..jpg" passes while "a/b" does not. An empty
// name would stand for the batch folder itself.
bool is_single_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && is_system_path(name);
}

bool is_absolute_path(std::string_view path) { return !path.empty() && path[0] == '/' && is_system_path(path); }

Expected<std::string> read_checked(JsonReader& reader, bool (*valid)(std::string_view), std::string_view expected) {
  auto text = json_read_text(reader);
  if (!text) return text;
  // Checked while the parse is still running, so that the message can carry the reader's place in
  // the text.
  if (!valid(*text)) return reader.error_here(invalid_value_text(unexpected_string(*text), expected));
  return text;
}

Expected<ManifestEntry> read_entry(JsonReader& reader) {
  ManifestEntry entry;
  auto read = read_json_struct(reader, kEntryShape, [&](size_t field) -> Expected<void> {
    switch (field) {
      case 0:
        return assign_json(read_checked(reader, is_absolute_path, "an absolute path"), entry.original);
      case 1:
        return assign_json(read_checked(reader, is_single_name, "a file name"), entry.stored);
      default:
        return assign_json(json_read_option(reader), entry.preview);
    }
  });
  if (!read) return std::move(read).take_error();
  return entry;
}

}  // namespace

// The position keeps names apart when photos from different folders share one: "/a/x.jpg" at 0 and
// "/b/x.jpg" at 1 become "0_x.jpg" and "1_x.jpg". As the name starts with a digit, it can never
// collide with "manifest.json".
std::string stored_name(size_t position, std::string_view original) {
  std::string name = std::to_string(position) + "_";
  if (auto last = path_file_name(original)) name += *last;
  return name;
}

std::string manifest_text(const std::vector<ManifestEntry>& entries) {
  if (entries.empty()) return "[]";
  std::string out = "[\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    const ManifestEntry& e = entries[i];
    // The separator goes before every entry but the first, because JSON allows no comma after the
    // last.
    if (i > 0) out += ",\n";
    out += "  {\n    \"original\": ";
    append_json_string(out, e.original);
    out += ",\n    \"stored\": ";
    append_json_string(out, e.stored);
    out += ",\n    \"preview\": ";
    if (e.preview)
      append_json_string(out, *e.preview);
    else
      out += "null";
    out += "\n  }";
  }
  out += "\n]";
  return out;
}

Expected<void> write_manifest(const std::string& batch_folder, const std::vector<ManifestEntry>& entries) {
  // Kept in a local because the span below only points into it and must stay valid during the
  // write.
  const std::string text = manifest_text(entries);
  auto written =
      write_file_replacing(batch_folder, path_join(batch_folder, kManifestName),
                           std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                           kManifestTemporaryPrefix, true);
  if (written) trash_step("manifest written");
  return written;
}

Expected<std::vector<ManifestEntry>> parse_manifest(std::string_view text) {
  JsonReader reader(text);
  std::vector<ManifestEntry> entries;
  auto read = read_json_sequence(reader, [&]() -> Expected<void> {
    auto entry = read_entry(reader);
    if (!entry) return std::move(entry).take_error();
    entries.push_back(std::move(*entry));
    return {};
  });
  if (!read) return std::move(read).take_error();
  // Entries already parsed are dropped if this last check on the reader fails.
  if (auto r = reader.finish(); !r) return std::move(r).take_error();
  return entries;
}

Expected<std::vector<ManifestEntry>> read_manifest(const std::string& batch_folder) {
  auto bytes = read_whole_file(path_join(batch_folder, kManifestName));
  if (!bytes) return std::move(bytes).take_error();
  // The view points into bytes, which lives until the parse is over; the entries hold strings of
  // their own.
  return parse_manifest(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace vallix
