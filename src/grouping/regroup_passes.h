// The later passes of a regroup, as the worker calls them: loading the
// image-similarity model, the content pass and keeping the model road's
// caches (model road only), and pixel refinement (both roads).
//
// Each is a replaceable step, so the worker's order of steps is fixed here
// while the passes are built and tested on their own. A step that is not set
// does nothing: without a model loader every regroup takes the road without
// the model.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/app_handle.h"
#include "core/progress.h"
#include "grouping/group_photos.h"
#include "grouping/photo_group.h"
#include "grouping/similarity_model.h"
#include "scan/content_caches.h"

namespace vallix {

// What the content pass works on; every field is reached under the
// `ScanState` lock that the worker holds. `state.records` are all scanned
// photos; `considered` (which may be `state.records` itself) are those being
// grouped, the positions of `groups`.
struct ContentPassInput {
  const AppHandle& app;
  ImageEmbedder& model;
  ScanState& state;
  const std::vector<Record>& considered;
  std::vector<PhotoGroup>& groups;
};

// What pixel refinement works on. `clock` was started right after group
// formation; its events go through `app`.
struct PixelsPassInput {
  const AppHandle& app;
  ScanState& state;
  const std::vector<Record>& considered;
  std::vector<PhotoGroup>& groups;
  ProgressClock& clock;
};

// What a regroup on the model road computed anew, for keeping it between runs.
struct ModelRoadResults {
  const AppHandle& app;
  const ScanState& state;
  ContentCachesChanged changed;
};

// Seconds spent in the worker's own steps after group formation, for the benchmark.
struct ModelRoadTimes {
  double loading = 0;       // the model
  double embedding = 0;     // the group members
  double verification = 0;  // on either road; on the model road with the turned embeddings it needs
};

struct RegroupPasses {
  // The model for this call, or nullptr for the road without it.
  std::function<std::unique_ptr<ImageEmbedder>(const AppHandle&)> load_model;
  std::function<void(const ContentPassInput&)> content_pass;
  std::function<void(const PixelsPassInput&)> pixels_pass;
  // Run at the end of the model road, after the content pass.
  std::function<void(const ModelRoadResults&)> keep_model_results;
  // When set, the worker adds the seconds of its steps after group formation to it,
  ModelRoadTimes* times = nullptr;
  // and those of group formation's steps, wall and processor, to these.
  GroupingTimes* grouping_times = nullptr;
  GroupingTimes* grouping_processor_times = nullptr;
};

// The passes the regroup command runs.
const RegroupPasses& default_regroup_passes();

}  // namespace vallix
