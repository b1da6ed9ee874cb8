/*
 * Lays the clusters out as flat arrays of hashes and searches them by scanning leaders first, then
 * the rows of the balls that could hold a better match. The real search and the work estimate both
 * run through search_balls, so the estimate counts what a search would do. Nothing changes after
 * construction, which lets the worker threads share the arrays; each query's best match belongs to
 * the one range that handles it.
 */
#include "grouping/hash_balls.h"

#include <algorithm>
#include <atomic>
#include <span>

#include "core/parallel_each.h"
#include "grouping/hash_distance.h"

namespace vallix {

HashBalls::HashBalls(const HashTable& table, const ClusterClaims& claims) {
  const size_t n = table.hashes.size();
  std::vector<size_t> size(n, 0);
  std::vector<uint32_t> radius(n, 0);
  // A leader counts as a row of its own ball, so a photo that claimed no other still forms a ball
  // of one.
  for (size_t row = 0; row < n; ++row) {
    const size_t leader = claims.leader[row];
    ++size[leader];
    radius[leader] = std::max(radius[leader], claims.distance[row]);
  }
  // The balls by radius (distances never pass 128), leaders in row order within one radius.
  std::vector<size_t> leaders;
  for (size_t row = 0; row < n; ++row)
    if (!claims.member(row)) leaders.push_back(row);
  std::stable_sort(leaders.begin(), leaders.end(), [&](size_t a, size_t b) { return radius[a] < radius[b]; });

  std::vector<size_t> next(n, 0);  // for each leader, where its next row goes in `members_`
  balls_.reserve(leaders.size());
  centres_.reserve(leaders.size());
  size_t at = 0;
  for (size_t leader : leaders) {
    // Balls of radii 0, 0, 3, 7, 7 give class starts 0, 2, 3, and the end pushed after the loop
    // makes it 0, 2, 3, 5.
    if (balls_.empty() || balls_.back().radius != radius[leader]) classes_.push_back(balls_.size());
    balls_.push_back({at, at + size[leader], radius[leader]});
    centres_.push(table.hashes.at(leader));
    next[leader] = at;
    at += size[leader];
  }
  classes_.push_back(balls_.size());
  // Every ball's rows in row order, so its leader (the earliest) first.
  row_.resize(n);
  for (size_t row = 0; row < n; ++row) row_[next[claims.leader[row]]++] = row;
  members_.reserve(n);
  for (size_t row : row_) members_.push(table.hashes.at(row));
}

void HashBalls::search_balls(const NearestQuery& query, size_t begin, size_t end, NearestBest& best,
                             Looked& looked) const {
  const std::span<const u128> hashes(query.hashes);
  const auto consider = [&](size_t entry) {
    const size_t row = row_[entry];
    if (row == query.skip) return;
    uint32_t distance = 128;
    for (u128 h : hashes) distance = std::min(distance, hash_distance(members_.at(entry), h));
    best.consider(row, distance, rows());
  };
  // The radius classes that meet [begin, end).
  size_t c = static_cast<size_t>(std::upper_bound(classes_.begin(), classes_.end(), begin) - classes_.begin()) - 1;
  // Within one class a single limit serves the whole scan. With starts 0, 2, 3, 5 and the range
  // [2, 4), the search begins at class 1 and scans ball 2, then ball 3.
  for (; c + 1 < classes_.size() && classes_[c] < end; ++c) {
    const size_t first = std::max(classes_[c], begin), last = std::min(classes_[c + 1], end);
    const uint32_t radius = balls_[first].radius;
    // The reach is read anew at each step, so a match found in one ball narrows the test for the
    // next. With reach 10 and radius 4, a leader at 15 is passed over, as its rows lie at least 11
    // away, while one at 14 may hold a row at 10.
    for (size_t b = first; (b = first_within(centres_, b, last, hashes, best.reach + radius)) < last; ++b) {
      const Ball& ball = balls_[b];
      ++looked.balls;
      looked.rows += ball.end - ball.begin;
      // Rows at exactly the current reach must still be considered: balls come by radius, not by
      // row, so an earlier row at an equal distance can turn up late.
      for (size_t e = ball.begin; (e = first_within(members_, e, ball.end, hashes, best.reach)) < ball.end; ++e)
        consider(e);
    }
  }
}

std::vector<size_t> HashBalls::nearest(const std::vector<NearestQuery>& queries) const {
  constexpr size_t kTile = 4096;  // 64 KiB of leader hashes
  std::vector<size_t> found(queries.size(), rows());
  if (balls_.empty()) return found;
  parallel_ranges(queries.size(), 16, [&](size_t q_begin, size_t q_end) {
    Looked looked;
    std::vector<NearestBest> best(q_end - q_begin);
    for (size_t q = q_begin; q < q_end; ++q) best[q - q_begin] = {rows(), std::min<uint32_t>(queries[q].limit, 128)};
    // Each query's best carries over from tile to tile, so a near match in an early tile shortens
    // the work in the later ones.
    for (size_t tile = 0; tile < balls_.size(); tile += kTile) {
      const size_t tile_end = std::min(balls_.size(), tile + kTile);
      for (size_t q = q_begin; q < q_end; ++q) search_balls(queries[q], tile, tile_end, best[q - q_begin], looked);
    }
    for (size_t q = q_begin; q < q_end; ++q) found[q] = best[q - q_begin].row;
  });
  return found;
}

double HashBalls::sampled_work(const std::vector<NearestQuery>& queries) const {
  // Measured on the regroup benchmark (processor time): a leader measured
  // against three hashes, a look inside a ball, and a row measured there.
  constexpr double kLeaderNs = 0.3, kBallNs = 20.0, kRowNs = 1.5;
  constexpr size_t kSample = 512;
  if (queries.empty() || balls_.empty()) return 0;
  const size_t stride = std::max<size_t>(1, queries.size() / kSample);
  // Rounded up so that the last stride counts too: 1,300 queries give stride 2 and 650 samples,
  // the last at index 1,298. Fewer than 1,024 queries are all searched.
  const size_t sampled = (queries.size() + stride - 1) / stride;
  std::atomic<size_t> balls{0}, rows{0};
  parallel_ranges(sampled, 8, [&](size_t begin, size_t end) {
    Looked looked;
    for (size_t s = begin; s < end; ++s) {
      const NearestQuery& query = queries[s * stride];
      NearestBest best{this->rows(), std::min<uint32_t>(query.limit, 128)};
      // One call over all balls visits them in the same order as the tiles do, with the same
      // narrowing, so the counts agree with those of the real search.
      search_balls(query, 0, balls_.size(), best, looked);
    }
    balls += looked.balls;
    rows += looked.rows;
  });
  // With 1,000 leaders, and 10 balls and 200 rows looked at per sampled query, this is 300 + 200 +
  // 300 = 800 ns.
  const double per_query =
      kLeaderNs * static_cast<double>(balls_.size()) +
      (kBallNs * static_cast<double>(balls) + kRowNs * static_cast<double>(rows)) / static_cast<double>(sampled);
  return per_query * static_cast<double>(queries.size());
}

}  // namespace vallix
