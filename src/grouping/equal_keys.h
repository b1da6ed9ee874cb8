// The sets of records that share a key (a digest, a folder and stem), found
// on the worker pool: the keys are hashed in parallel and sorted by hash, so
// a million records cost no walk that puts them one by one into a hash map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <tbb/parallel_sort.h>
#include <tbb/task_arena.h>

#include "core/parallel_each.h"

namespace vallix {

// Calls each_set(positions) once for every key that two or more of the
// positions 0..n-1 share, with those positions in increasing order; sets
// come in no particular order. key_of(i) gives a pointer to position i's
// key, or nullptr when it has none; hash_of(key) hashes a key. Keys need ==
// and <.
template <class KeyOf, class HashOf, class EachSet>
void equal_key_sets(size_t n, const KeyOf& key_of, const HashOf& hash_of, const EachSet& each_set) {
  struct Entry {
    uint64_t hash;
    size_t position;
  };
  std::vector<uint64_t> hashes(n);
  std::vector<uint8_t> has_key(n);
  parallel_ranges(n, 1024, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      const auto* key = key_of(i);
      has_key[i] = key != nullptr;
      if (key) hashes[i] = hash_of(*key);
    }
  });
  std::vector<Entry> entries;
  entries.reserve(n);
  for (size_t i = 0; i < n; ++i)
    if (has_key[i]) entries.push_back({hashes[i], i});
  // Equal keys come together, each set's positions in increasing order; keys
  // are only compared where hashes meet.
  const auto before = [&](const Entry& a, const Entry& b) {
    if (a.hash != b.hash) return a.hash < b.hash;
    const auto& ka = *key_of(a.position);
    const auto& kb = *key_of(b.position);
    if (!(ka == kb)) return ka < kb;
    return a.position < b.position;
  };
  tbb::this_task_arena::isolate([&] { tbb::parallel_sort(entries.begin(), entries.end(), before); });
  std::vector<size_t> set;
  for (size_t first = 0; first < entries.size();) {
    size_t last = first + 1;
    while (last < entries.size() && entries[last].hash == entries[first].hash &&
           *key_of(entries[last].position) == *key_of(entries[first].position))
      ++last;
    if (last - first >= 2) {
      set.clear();
      for (size_t k = first; k < last; ++k) set.push_back(entries[k].position);
      each_set(set);
    }
    first = last;
  }
}

}  // namespace vallix
