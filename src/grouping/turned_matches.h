// Turned copies: the pass that joins the hash clusters and the photos whose
// turned hashes (90, 180, 270 degrees) match another photo's hash.
#pragma once

#include <cstdint>
#include <vector>

#include "core/photo.h"
#include "grouping/disjoint_sets.h"
#include "grouping/hash_clusters.h"

namespace vallix {

// Joins the clusters of `claims` into `sets`, and the photos whose turned
// hashes match another photo. Every photo with turned hashes looks for its
// nearest match over the three turns (ties by input order), never merely the
// first within `threshold`: at a loose threshold an unrelated photo lies
// within reach of a turned copy as well. The match is taken
//   - by a cluster member whose match lies clearly closer than its leader:
//     it leaves the cluster first. At a loose threshold a turned copy's own
//     hash often lies within reach of an unrelated leader; left there,
//     verification measures it against that set's keeper, finds it too far
//     and leaves it in no group at all;
//   - by a leader whose match lies clearly closer than every member it kept:
//     its whole set joins the match's (verification sorts out the rest);
//   - by any other photo that is still alone (the photos without a hash of
//     their own among them), unless an earlier pair took it in.
// So a looser threshold may add false pairs but never parts a turned copy
// from its nearest match. The search runs on the worker pool; the pairs are
// applied in input order, so the result never depends on the thread count.
void join_clusters_and_turned(const std::vector<Record>& records, const HashTable& table, const ClusterClaims& claims,
                              uint32_t threshold, DisjointSets& sets);

}  // namespace vallix
