// What grouping's content-similarity pass remembers between regroups: the
// photos it has examined, each with the stamp of its file as examined, and
// the pairs it found among them.
//
// A regroup walks every cached match, and a library of many look-alike
// photos holds a hundred thousand of them or more. So a match names its two
// photos by their numbers in the photo table, not by path: a regroup checks
// each photo's path and stamp once, then reads the matches as numbers.
//
// A photo keeps its number while it stays in the table. When it is examined
// again (its file changed), the matches found on its earlier state are
// dropped: they could only ever count again for a file back in that state,
// which is examined again and finds them anew.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/record_stamp.h"

namespace vallix {

// One photo the content pass examined, with the stamp of its file as examined.
struct ContentPhoto {
  std::string path;
  RecordStamp stamp;
};

// One pair found by the content pass: the numbers of its two photos in
// `ContentResults::photos` and the distance of their embeddings.
struct ContentMatch {
  uint32_t first = 0;
  uint32_t second = 0;
  float distance = 0;

  bool operator==(const ContentMatch&) const = default;
};

struct ContentResults {
  std::vector<ContentPhoto> photos;
  // The number of each examined path in `photos`; a forgotten photo's entry
  // stays in `photos` (numbers never move) but is no longer reachable.
  std::unordered_map<std::string, uint32_t> numbers;
  std::vector<ContentMatch> matches;

  // The examined entry of a path, or null.
  const ContentPhoto* examined(const std::string& path) const {
    const auto it = numbers.find(path);
    return it == numbers.end() ? nullptr : &photos[it->second];
  }

  // Marks the photos as examined with these stamps and returns their
  // numbers, in order. A photo examined before keeps its number, takes the
  // new stamp and loses its earlier matches.
  std::vector<uint32_t> examine(std::span<const ContentPhoto> examined_now) {
    std::vector<uint32_t> out;
    out.reserve(examined_now.size());
    std::vector<char> renewed;
    for (const ContentPhoto& photo : examined_now) {
      const auto [it, added] = numbers.try_emplace(photo.path, static_cast<uint32_t>(photos.size()));
      if (added) {
        photos.push_back(photo);
      } else {
        photos[it->second].stamp = photo.stamp;
        if (renewed.size() <= it->second) renewed.resize(photos.size());
        renewed[it->second] = 1;
      }
      out.push_back(it->second);
    }
    if (!renewed.empty())
      std::erase_if(matches, [&](const ContentMatch& m) {
        return (m.first < renewed.size() && renewed[m.first]) || (m.second < renewed.size() && renewed[m.second]);
      });
    return out;
  }

  // Forgets a path and its matches; true when it had been examined.
  bool forget(const std::string& path) {
    const auto it = numbers.find(path);
    if (it == numbers.end()) return false;
    const uint32_t number = it->second;
    numbers.erase(it);
    photos[number] = {};
    std::erase_if(matches, [&](const ContentMatch& m) { return m.first == number || m.second == number; });
    return true;
  }

  void clear() { *this = {}; }
};

}  // namespace vallix
