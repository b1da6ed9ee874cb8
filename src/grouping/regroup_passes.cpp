#include "grouping/regroup_passes.h"

namespace vallix {

const RegroupPasses& default_regroup_passes() {
  // No model loader yet: every regroup verifies with the embeddings already
  // cached and forms no content groups.
  static const RegroupPasses passes{};
  return passes;
}

}  // namespace vallix
