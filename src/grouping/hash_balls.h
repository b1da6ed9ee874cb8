// One of the two nearest-hash searches of the turned pass (nearest_rows.h
// picks between them), over the rows of the hash table gathered into the
// balls the clusters already drew: each leader with the rows it claimed, its
// radius the farthest claim. A query measures a ball's
// leader first and looks inside only when the leader lies within the search
// limit plus the radius (a row of the ball is at least the leader's distance
// less the radius away), so each cluster costs one comparison instead of one
// per member. Leaders are taken in tiles shared by a batch of queries, so the
// tile stays in the core's cache while the batch runs over it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "grouping/hash_clusters.h"
#include "grouping/hash_search.h"
#include "grouping/nearest_query.h"

namespace vallix {

class HashBalls {
 public:
  HashBalls(const HashTable& table, const ClusterClaims& claims);

  // For every query, the row nearest to one of its hashes (the smallest
  // distance over them; of equal distances the earliest row) within its
  // limit; the number of rows when there is none. Runs on the worker pool.
  std::vector<size_t> nearest(const std::vector<NearestQuery>& queries) const;

  size_t rows() const { return row_.size(); }

  // The expected work of the queries in nanoseconds, from searching an even
  // sample of them and counting what they measure: every leader, and the
  // rows of the balls they look inside (many, where hashes crowd).
  double sampled_work(const std::vector<NearestQuery>& queries) const;

 private:
  struct Ball {
    size_t begin;  // its rows in `members_`
    size_t end;
    uint32_t radius;
  };
  struct Looked {
    size_t balls = 0;  // looked inside
    size_t rows = 0;   // measured there
  };
  void search_balls(const NearestQuery& query, size_t begin, size_t end, NearestBest& best, Looked& looked) const;

  HashColumns centres_;          // the leaders' hashes, balls ordered by radius
  std::vector<Ball> balls_;      // in the same order
  std::vector<size_t> classes_;  // where each radius starts in `balls_`, and the end
  HashColumns members_;          // the rows of every ball, ball after ball
  std::vector<size_t> row_;      // the table row of each entry of `members_`
};

}  // namespace vallix
