#include "scan/content_match_store.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/record_stamp.h"
#include "scan/cache_file_bytes.h"

namespace vallix {
namespace {

constexpr std::string_view kMagic = "VXMTCH01";
constexpr size_t kLeastPhotoBytes = 8 + 8 + 4 + 4 + 8 + 1 + 8;
constexpr size_t kMatchBytes = 4 + 4 + 4;
constexpr uint32_t kNoPlace = std::numeric_limits<uint32_t>::max();

// The examined photos of `content` that are among `records` with their
// stamps (and not `apart`), in scan order: each one's number in `content`,
// and for each number of `content` its place in that list, or kNoPlace.
struct Holding {
  std::vector<uint32_t> numbers;
  std::vector<uint32_t> place;
};

Holding holding_of(const ContentResults& content, const std::vector<Record>& records,
                   const std::unordered_set<std::string>* apart = nullptr) {
  Holding out;
  out.place.assign(content.photos.size(), kNoPlace);
  for (const Record& r : records) {
    const auto it = content.numbers.find(r.photo.path);
    if (it == content.numbers.end() || it->second >= content.photos.size()) continue;
    if (!stamp_matches(content.photos[it->second].stamp, r)) continue;
    if (apart && apart->contains(r.photo.path)) continue;
    if (out.place[it->second] != kNoPlace) continue;  // a path scanned twice
    out.place[it->second] = static_cast<uint32_t>(out.numbers.size());
    out.numbers.push_back(it->second);
  }
  return out;
}

// A match's two places in the holding list, when both photos hold.
bool places_of(const ContentMatch& m, const Holding& holding, uint32_t& a, uint32_t& b) {
  if (m.first >= holding.place.size() || m.second >= holding.place.size()) return false;
  a = holding.place[m.first];
  b = holding.place[m.second];
  return a != kNoPlace && b != kNoPlace && a != b;
}

}  // namespace

std::string content_matches_file_bytes(const ContentResults& content, const std::unordered_set<std::string>& apart,
                                       const std::vector<Record>& records, std::string_view model_id) {
  const Holding holding = holding_of(content, records, &apart);
  CacheBytesWriter w(kMagic, model_id);
  w.u64(holding.numbers.size());
  for (uint32_t number : holding.numbers) {
    w.text(content.photos[number].path);
    w.stamp(content.photos[number].stamp);
  }
  uint32_t a = 0, b = 0;
  uint64_t n = 0;
  for (const ContentMatch& m : content.matches) n += places_of(m, holding, a, b);
  w.u64(n);
  for (const ContentMatch& m : content.matches) {
    if (!places_of(m, holding, a, b)) continue;
    w.u32(a);
    w.u32(b);
    w.u32(std::bit_cast<uint32_t>(m.distance));
  }
  return w.finish();
}

ContentResults parse_content_matches_file(std::string_view file, std::string_view model_id) {
  CacheBytesReader r(file, kMagic, model_id);
  uint64_t photos = 0;
  if (!r.count(photos, kLeastPhotoBytes) || photos >= kNoPlace) return {};
  ContentResults out;
  out.photos.resize(photos);
  out.numbers.reserve(photos);
  for (uint32_t i = 0; i < photos; ++i) {
    ContentPhoto& photo = out.photos[i];
    if (!r.text(photo.path) || !r.stamp(photo.stamp)) return {};
    if (!out.numbers.emplace(photo.path, i).second) return {};  // a path twice
  }
  uint64_t matches = 0;
  if (!r.count(matches, kMatchBytes)) return {};
  out.matches.reserve(matches);
  for (uint64_t i = 0; i < matches; ++i) {
    uint32_t a = 0, b = 0, distance = 0;
    if (!r.u32(a) || !r.u32(b) || !r.u32(distance) || a >= photos || b >= photos || a == b) return {};
    out.matches.push_back({a, b, std::bit_cast<float>(distance)});
  }
  if (!r.at_end()) return {};
  return out;
}

// The photos that hold are numbered afresh in scan order; their entries are
// moved, not copied: a large library's results hold tens of thousands.
ContentResults content_matches_holding(ContentResults content, const std::vector<Record>& records) {
  const Holding holding = holding_of(content, records);
  ContentResults out;
  out.photos.reserve(holding.numbers.size());
  out.numbers.reserve(holding.numbers.size());
  for (uint32_t number : holding.numbers) {
    out.numbers.emplace(content.photos[number].path, static_cast<uint32_t>(out.photos.size()));
    out.photos.push_back(std::move(content.photos[number]));
  }
  uint32_t a = 0, b = 0;
  for (const ContentMatch& m : content.matches)
    if (places_of(m, holding, a, b)) out.matches.push_back({a, b, m.distance});
  return out;
}

}  // namespace vallix
