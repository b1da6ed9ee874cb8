#include "grouping/regroup_passes.h"

#include "grouping/content_matches.h"
#include "grouping/pixel_refinement.h"
#include "grouping/similarity_session.h"

namespace vallix {

const RegroupPasses& default_regroup_passes() {
  static const RegroupPasses passes{
      [](const AppHandle& app) { return load_similarity_model(app); },
      [](const ContentPassInput& input) { content_pass(input); },
      [](const PixelsPassInput& input) { pixels_pass_kept(input); },
  };
  return passes;
}

}  // namespace vallix
