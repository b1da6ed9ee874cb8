// Member verification on the model road, answered from the last regroup's
// answers where they still hold.
//
// A later regroup mostly verifies the groups it verified before, and with
// embeddings a loose group of thousands sheds a few members per iteration, so
// verifying it again costs many walks over its members. A group's last answer
// holds when its kind, suggestion and the threshold are the same, its members
// are, slot by slot, records equal to those verification read, and so are the
// embeddings it read: each member's embedding and every turned embedding it
// asked for (compared by a checksum of their values). Checking that is one
// walk over the members. An answer that met a turned embedding that could not
// be computed is not kept: the next regroup tries that embedding again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/photo.h"
#include "grouping/embedding_cache.h"
#include "grouping/embedding_pass.h"
#include "grouping/photo_group.h"

namespace vallix {

struct VerificationMemo {
  struct Answer {
    std::string_view kind;
    size_t suggested = 0;
    uint32_t threshold = 0;
    std::vector<Record> members;                        // as verification read them
    std::vector<uint64_t> embeddings;                   // per member: checksum of its embedding, 0 for none
    std::vector<std::pair<uint32_t, uint64_t>> turned;  // (slot x 4 + quarter turns, checksum) of each asked
    std::vector<PhotoGroup> groups;                     // the answer, members as slots
  };
  // By the path of the group's first member.
  std::unordered_map<std::string, Answer> answers;
};

// `turned.verify` of the groups, each group whose answer in `memo` still
// holds answered from it; `memo` then holds the answers of these groups.
std::vector<PhotoGroup> verify_remembering(TurnedEmbeddings& turned, const std::vector<Record>& records,
                                           const EmbeddingCache& cache, std::vector<PhotoGroup> groups,
                                           uint32_t threshold, std::shared_ptr<VerificationMemo>& memo);

}  // namespace vallix
