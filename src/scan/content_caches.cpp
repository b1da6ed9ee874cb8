/*
 * Carries the embeddings, turned embeddings and content matches between their files and the
 * ScanState. On a scan the data goes through content_cache_files, load_content_caches,
 * content_caches_holding and take_in_content_caches, and only the last of these touches the state.
 * On a regroup, note_photos_examined_apart runs before new photos are examined, and
 * save_content_caches writes the results back. The model's identity is fixed when the files are
 * located and is compared again before saving.
 */
#include "scan/content_caches.h"

#include <string_view>
#include <unordered_set>

#include "core/paths.h"
#include "scan/cache_file_bytes.h"
#include "scan/cache_file_text.h"
#include "scan/model_file_id.h"

namespace vallix {
namespace {

constexpr const char* kEmbeddingsFile = "embeddings.bin";
constexpr const char* kTurnedFile = "turned_embeddings.bin";
constexpr const char* kContentFile = "content_matches.bin";
// About 1.2 kB a photo with 256 floats: a million photos fit.
constexpr uint64_t kMaxBytes = uint64_t{4} << 30;

std::string file_in(const ContentCacheFiles& files, const char* name) { return path_join(files.folder, name); }

// The result type is whatever `parse` returns, and an unreadable file gives that type's empty
// value. The parser sees a view into `text`, which is freed on return, so its result must not
// point into it.
template <class Parse>
auto load_one(const ContentCacheFiles& files, const char* name, Parse parse) {
  const std::optional<CacheFileText> text = read_cache_bytes(file_in(files, name), kMaxBytes);
  return text ? parse(text->view(), files.model_id) : decltype(parse(std::string_view(), files.model_id)){};
}

}  // namespace

std::optional<ContentCacheFiles> content_cache_files(const std::optional<std::string>& scan_cache,
                                                     const std::string& resource_dir) {
  if (!scan_cache) return std::nullopt;
  const auto folder = path_parent(*scan_cache);
  const std::optional<std::string> model = similarity_model_file(resource_dir);
  if (!folder || !model) return std::nullopt;
  // Without an identity the entries could not be tied to a model, so the caches are then not used
  // at all.
  std::optional<std::string> id = model_file_id(*model);
  if (!id) return std::nullopt;
  return ContentCacheFiles{std::string(*folder), std::move(*id)};
}

KeptContentCaches load_content_caches(const std::optional<ContentCacheFiles>& files) {
  if (!files) return {};
  KeptContentCaches kept;
  kept.embeddings = load_one(*files, kEmbeddingsFile, parse_embeddings_file);
  kept.turned = load_one(*files, kTurnedFile, parse_turned_embeddings_file);
  kept.content = load_one(*files, kContentFile, parse_content_matches_file);
  return kept;
}

KeptContentCaches content_caches_holding(KeptContentCaches kept, const std::vector<Record>& records) {
  // Only the content part is filtered; both embedding maps pass through unchanged.
  kept.content = content_matches_holding(std::move(kept.content), records);
  return kept;
}

void take_in_content_caches(ScanState& state, KeptContentCaches kept, std::optional<ContentCacheFiles> files) {
  // Nodes move across; a key already in memory keeps its entry.
  state.embedding_cache.merge(kept.embeddings);
  state.turned_embedding_cache.merge(kept.turned);
  // Replaced, not merged: an empty `kept` leaves the state with no examined photos. The set of
  // photos examined apart is cleared below because it refers to the previous results.
  state.content_results = std::move(kept.content);
  state.content_cache_files = std::move(files);
  state.content_examined_apart.clear();
}

void note_photos_examined_apart(ScanState& state) {
  // The views point into the records' own path strings, so the records must stay unchanged while
  // this set is in use.
  std::unordered_set<std::string_view> scanned;
  scanned.reserve(state.records.size());
  for (const Record& r : state.records) scanned.insert(r.photo.path);
  // With a, b and c examined and a, c and d scanned, only b is added. Paths noted earlier stay in
  // the set.
  for (const auto& [path, number] : state.content_results.numbers)
    if (!scanned.contains(path)) state.content_examined_apart.insert(path);
}

void save_content_caches(const ScanState& state, const std::string& model_id, const ContentCachesChanged& changed) {
  // Results made with another model must not be written over files kept for this one, so nothing
  // is saved then.
  if (!state.content_cache_files || state.content_cache_files->model_id != model_id) return;
  const ContentCacheFiles& files = *state.content_cache_files;
  // Each file has its own flag, so a regroup that computed only new matches leaves both embedding
  // files alone.
  if (changed.embeddings)
    write_cache_file(file_in(files, kEmbeddingsFile),
                     embeddings_file_bytes(state.embedding_cache, state.records, model_id), kEmbeddingsFile);
  if (changed.turned)
    write_cache_file(file_in(files, kTurnedFile),
                     turned_embeddings_file_bytes(state.turned_embedding_cache, state.records, model_id), kTurnedFile);
  if (changed.content)
    write_cache_file(
        file_in(files, kContentFile),
        content_matches_file_bytes(state.content_results, state.content_examined_apart, state.records, model_id),
        kContentFile);
}

}  // namespace vallix
