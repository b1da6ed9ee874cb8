#include "grouping/turned_matches.h"

#include <algorithm>
#include <optional>

#include "grouping/nearest_rows.h"

namespace vallix {
namespace {

constexpr size_t kNoRow = static_cast<size_t>(-1);
constexpr uint32_t kFar = 129;  // farther than any two hashes

// Disjoint sets that know the size of every set.
class CountedSets {
 public:
  explicit CountedSets(DisjointSets& sets) : sets_(sets), size_(sets.size(), 0) {
    for (size_t i = 0; i < sets.size(); ++i) ++size_[sets.find(i)];
  }
  size_t size_of(size_t i) { return size_[sets_.find(i)]; }
  void unite(size_t a, size_t b) {
    const size_t ra = sets_.find(a), rb = sets_.find(b);
    if (ra == rb) return;
    const size_t root = sets_.unite(ra, rb);
    size_[root] = size_[ra] + size_[rb];
  }

 private:
  DisjointSets& sets_;
  std::vector<uint32_t> size_;
};

// A photo in a cluster takes a turned match only when the match lies clearly
// closer than its cluster ties (its leader, or the nearest member it leads):
// more than this many bits closer, and less than half as far. A turned copy
// lies a bit or two from its original, a resized or re-encoded copy a few
// bits from the photo it copies: a photo that close to its cluster is among
// its own copies (the original of a turned copy, say), and the turned copy
// comes to it instead. Half as far keeps a photo in a loose cluster of
// unrelated photos from leaving it for another unrelated photo that merely
// lies a little closer through a turn. Both spare the search for most photos
// in clusters.
constexpr uint32_t kClearlyCloser = 8;

// A search for a photo's nearest turned match within `limit`.
struct TurnedQuery {
  size_t photo;
  uint32_t limit;
};

// A photo's nearest turned match: the row of the match.
struct TurnedMatch {
  size_t photo;
  size_t row;
};

// The nearest match of every query, in query order; queries without a match
// are left out.
std::vector<TurnedMatch> turned_matches(const std::vector<Record>& records, NearestRows& search,
                                        const std::vector<size_t>& row_of, const std::vector<TurnedQuery>& queries) {
  std::vector<NearestQuery> searches;
  searches.reserve(queries.size());
  for (const TurnedQuery& q : queries) searches.push_back({*records[q.photo].turned, q.limit, row_of[q.photo]});
  const std::vector<size_t> found = search.nearest(searches);
  std::vector<TurnedMatch> matches;
  for (size_t q = 0; q < queries.size(); ++q)
    if (found[q] != search.rows()) matches.push_back({queries[q].photo, found[q]});
  return matches;
}

// The search limit of a photo whose cluster ties lie `tie` bits away: the
// distances that lie clearly closer, or none when no match can.
std::optional<uint32_t> limit_below(uint32_t tie, uint32_t threshold) {
  if (tie <= kClearlyCloser) return std::nullopt;
  return std::min({threshold, tie - kClearlyCloser - 1, (tie - 1) / 2});
}

}  // namespace

void join_clusters_and_turned(const std::vector<Record>& records, const HashTable& table, const ClusterClaims& claims,
                              uint32_t threshold, DisjointSets& sets) {
  const auto searched = [&](size_t i) { return !records[i].photo.video && records[i].turned; };
  std::vector<size_t> row_of(records.size(), kNoRow);
  for (size_t row = 0; row < table.position.size(); ++row) row_of[table.position[row]] = row;
  const auto is_member = [&](size_t i) { return row_of[i] != kNoRow && claims.member(row_of[i]); };

  // Members first: the ones whose match lies clearly closer than their leader
  // leave their clusters; the others join their leaders.
  std::vector<TurnedQuery> member_queries;
  for (size_t i = 0; i < records.size(); ++i)
    if (searched(i) && is_member(i))
      if (const auto limit = limit_below(claims.distance[row_of[i]], threshold)) member_queries.push_back({i, *limit});
  NearestRows search(table, claims);
  const std::vector<TurnedMatch> leaving = turned_matches(records, search, row_of, member_queries);
  std::vector<bool> leaves(table.hashes.size(), false);
  for (const TurnedMatch& m : leaving) leaves[row_of[m.photo]] = true;
  std::vector<uint32_t> nearest_member(table.hashes.size(), kFar);
  for (size_t row = 0; row < table.hashes.size(); ++row) {
    if (!claims.member(row) || leaves[row]) continue;
    sets.unite(table.position[claims.leader[row]], table.position[row]);
    uint32_t& nearest = nearest_member[claims.leader[row]];
    nearest = std::min(nearest, claims.distance[row]);
  }

  // Then leaders that kept members, and the photos alone.
  CountedSets counted(sets);
  std::vector<TurnedQuery> other_queries;
  for (size_t i = 0; i < records.size(); ++i) {
    if (!searched(i) || is_member(i)) continue;
    const size_t row = row_of[i];
    if (row != kNoRow && nearest_member[row] != kFar) {
      if (const auto limit = limit_below(nearest_member[row], threshold)) other_queries.push_back({i, *limit});
    } else if (counted.size_of(i) == 1) {
      other_queries.push_back({i, threshold});
    }
  }
  const std::vector<TurnedMatch> others = turned_matches(records, search, row_of, other_queries);

  // The pairs, in input order. A photo alone pairs only while it still is:
  // an earlier pair may have taken it in.
  std::vector<TurnedMatch> pairs(leaving.size() + others.size());
  std::merge(leaving.begin(), leaving.end(), others.begin(), others.end(), pairs.begin(),
             [](const TurnedMatch& x, const TurnedMatch& y) { return x.photo < y.photo; });
  for (const TurnedMatch& m : pairs) {
    const size_t row = row_of[m.photo];
    const bool in_cluster = is_member(m.photo) || (row != kNoRow && nearest_member[row] != kFar);
    if (in_cluster || counted.size_of(m.photo) == 1) counted.unite(m.photo, table.position[m.row]);
  }
}

}  // namespace vallix
