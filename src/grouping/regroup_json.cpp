/*
 * Serialises a regroup result into one JSON string, appending through a writer bound to a single
 * buffer, so the keys come out in the order of the calls.
 */
#include "grouping/regroup_json.h"

#include "core/json/json_writer.h"
#include "core/photo_json.h"

namespace vallix {

std::string regroup_result_json(const RegroupResult& result) {
  std::string out;
  // A size guess that saves regrowing the string: 10 photos and 2 groups reserve 64 + 6000 + 160 =
  // 6224 bytes.
  out.reserve(64 + result.photos.size() * 600 + result.groups.size() * 80);
  JsonWriter w(out);
  w.begin_object().key("photos");
  write_photo_list(result.photos, w.value_slot());
  w.key("groups").begin_array();
  for (const PhotoGroup& g : result.groups) {
    w.begin_object().key("indices").begin_array();
    for (size_t i : g.indices) w.u64(i);
    w.end_array();
    w.key("suggested").u64(g.suggested);
    w.key("kind").string(g.kind);
    w.key("similarity").u64(g.similarity);
    w.key("reason");
    if (g.reason)
      w.string(*g.reason);
    else
      w.null();
    w.end_object();
  }
  w.end_array();
  w.key("reclaimable_bytes").u64(result.reclaimable_bytes);
  w.key("total_files").u64(result.total_files);
  w.end_object();
  return out;
}

}  // namespace vallix
