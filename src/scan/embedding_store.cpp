#include "scan/embedding_store.h"

#include "scan/cache_file_bytes.h"

namespace vallix {
namespace {

constexpr std::string_view kEmbeddingsMagic = "VXEMBD01";
constexpr std::string_view kTurnedMagic = "VXTURN01";
// The least an entry takes: an empty path, a stamp without its optional
// parts and an empty preview, a flag byte or count.
constexpr size_t kLeastEntryBytes = 8 + 8 + 4 + 4 + 8 + 1 + 8 + 4;

// Calls `each(record, entry)` for every record in scan order whose path has
// an entry computed from the record as it is.
template <class Map, class Each>
void each_holding(const Map& map, const std::vector<Record>& records, Each each) {
  for (const Record& r : records) {
    const auto it = map.find(r.photo.path);
    if (it != map.end() && stamp_matches(it->second.stamp, r)) each(r, it->second);
  }
}

// A file of one entry per photo: its path, the stamp the entry was computed
// on, then what `write_value` writes of the entry.
template <class Map, class WriteValue>
std::string entries_file(std::string_view magic, const Map& map, const std::vector<Record>& records,
                         std::string_view model_id, WriteValue write_value) {
  uint64_t n = 0;
  each_holding(map, records, [&](const Record&, const auto&) { ++n; });
  CacheBytesWriter w(magic, model_id);
  w.u64(n);
  each_holding(map, records, [&](const Record& r, const auto& entry) {
    w.text(r.photo.path);
    w.stamp(entry.stamp);
    write_value(w, entry);
  });
  return w.finish();
}

// The entries of such a file, read back by `read_value`; none when anything fails.
template <class Map, class ReadValue>
Map parse_entries(std::string_view file, std::string_view magic, std::string_view model_id, ReadValue read_value) {
  CacheBytesReader r(file, magic, model_id);
  uint64_t n = 0;
  if (!r.count(n, kLeastEntryBytes)) return {};
  Map out;
  out.reserve(n);
  for (uint64_t i = 0; i < n; ++i) {
    std::string path;
    typename Map::mapped_type entry;
    if (!r.text(path) || !r.stamp(entry.stamp) || !read_value(r, entry)) return {};
    out.insert_or_assign(std::move(path), std::move(entry));
  }
  return r.at_end() ? std::move(out) : Map{};
}

}  // namespace

std::string embeddings_file_bytes(const EmbeddingMap& embeddings, const std::vector<Record>& records,
                                  std::string_view model_id) {
  return entries_file(kEmbeddingsMagic, embeddings, records, model_id,
                      [](CacheBytesWriter& w, const CachedEmbedding& e) { w.floats(e.embedding); });
}

// Which turns are present as one flag byte, then their embeddings.
std::string turned_embeddings_file_bytes(const TurnedEmbeddingMap& turned, const std::vector<Record>& records,
                                         std::string_view model_id) {
  return entries_file(kTurnedMagic, turned, records, model_id,
                      [](CacheBytesWriter& w, const CachedTurnedEmbeddings& e) {
                        uint8_t present = 0;
                        for (size_t t = 0; t < e.by_turns.size(); ++t)
                          if (e.by_turns[t]) present |= uint8_t(1u << t);
                        w.u8(present);
                        for (const auto& v : e.by_turns)
                          if (v) w.floats(*v);
                      });
}

EmbeddingMap parse_embeddings_file(std::string_view file, std::string_view model_id) {
  return parse_entries<EmbeddingMap>(file, kEmbeddingsMagic, model_id,
                                     [](CacheBytesReader& r, CachedEmbedding& e) { return r.floats(e.embedding); });
}

TurnedEmbeddingMap parse_turned_embeddings_file(std::string_view file, std::string_view model_id) {
  return parse_entries<TurnedEmbeddingMap>(file, kTurnedMagic, model_id,
                                           [](CacheBytesReader& r, CachedTurnedEmbeddings& e) {
                                             uint8_t present = 0;
                                             if (!r.u8(present) || present >= (1u << e.by_turns.size())) return false;
                                             for (size_t t = 0; t < e.by_turns.size(); ++t) {
                                               if (!(present & (1u << t))) continue;
                                               std::vector<float> v;
                                               if (!r.floats(v)) return false;
                                               e.by_turns[t] = std::move(v);
                                             }
                                             return true;
                                           });
}

}  // namespace vallix
