/*
 * Wires the real model loader, content pass, pixel pass and cache saving into one shared set of
 * callbacks, built on the first call.
 */
#include "grouping/regroup_passes.h"

#include "grouping/content_matches.h"
#include "grouping/pixel_refinement.h"
#include "grouping/similarity_session.h"
#include "scan/model_file_id.h"

namespace vallix {

const RegroupPasses& default_regroup_passes() {
  static const RegroupPasses passes{
      [](const AppHandle& app) { return load_similarity_model(app); },
      [](const ContentPassInput& input) { content_pass(input); },
      [](const PixelsPassInput& input) { pixels_pass_kept(input); },
      [](const ModelRoadResults& results) {
        // The save needs the model file's id, so without a model file or an id nothing is kept.
        const std::optional<std::string> model = similarity_model_file(results.app.resource_dir());
        const std::optional<std::string> id = model ? model_file_id(*model) : std::nullopt;
        if (id) save_content_caches(results.state, *id, results.changed);
      },
  };
  return passes;
}

}  // namespace vallix
