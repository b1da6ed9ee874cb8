/*
 * Passes one list of groups through formation, verification and refinement, each step taking
 * `result.groups` and leaving it for the next. Group indices are positions in `considered`, so
 * every step must get that same list. With a model, embeddings made along the way go into caches
 * inside the scan state; without one, verification makes do with what the embedding cache already
 * holds.
 */
#include "grouping/regroup_worker.h"

#include "grouping/content_matches.h"
#include "grouping/counting_embedder.h"
#include "grouping/day_filter.h"
#include "grouping/embedding_pass.h"
#include "grouping/group_photos.h"
#include "grouping/step_clock.h"
#include "grouping/verification_memo.h"
#include "grouping/verify_groups.h"
#include "scan/content_caches.h"
#include "scan/day_set.h"

namespace vallix {

RegroupResult regroup_worker(AppHandle& app, uint32_t threshold, std::optional<std::vector<std::string>> days,
                             bool with_photos, const RegroupPasses& passes) {
  auto locked = app.scan_state.lock();
  ScanState& state = *locked;

  // Without a day filter the records are grouped in place, not copied.
  std::vector<Record> on_days;
  const bool filtered = days && !days->empty();
  if (filtered) on_days = photos_on_days(state.records, day_set(std::move(*days)));
  const std::vector<Record>& considered = filtered ? on_days : state.records;

  RegroupResult result =
      group_photos(considered, threshold, with_photos, passes.grouping_times, passes.grouping_processor_times);
  ProgressClock pixels_clock;

  StepClock<ModelRoadTimes> clock(passes.times);
  // A null model, whether the loader is unset or returned none, selects the else branch below.
  std::unique_ptr<ImageEmbedder> model = passes.load_model ? passes.load_model(app) : nullptr;
  clock.mark(&ModelRoadTimes::loading);
  if (model) {
    // Counts the embeddings made. The passes below must call the model through this wrapper,
    // because its counts decide which caches are reported as changed at the end.
    CountingEmbedder counted(*model);
    embed_all(counted, considered, photos_without_embedding(considered, result.groups, state.embedding_cache), app,
              state.embedding_cache);
    clock.mark(&ModelRoadTimes::embedding);
    TurnedEmbeddings turned(counted, considered, state.turned_embedding_cache);
    result.groups = verify_remembering(turned, considered, state.embedding_cache, std::move(result.groups), threshold,
                                       state.verification_memo);
    clock.mark(&ModelRoadTimes::verification);
    // Worked out before the content pass, which receives the state to change; the flag is handed
    // on as the last `changed` value after that pass has run.
    const bool examining = passes.keep_model_results && passes.content_pass && !new_content_photos(state).empty();
    if (examining) note_photos_examined_apart(state);
    if (passes.content_pass) passes.content_pass(ContentPassInput{app, counted, state, considered, result.groups});
    if (passes.keep_model_results)
      passes.keep_model_results({app, state, {counted.unturned() > 0, counted.turned() > 0, examining}});
  } else {
    result.groups = verify_groups_on_pool(considered, state.embedding_cache, std::move(result.groups), threshold,
                                          no_turned_embeddings());
    clock.mark(&ModelRoadTimes::verification);
  }
  if (passes.pixels_pass) passes.pixels_pass(PixelsPassInput{app, state, considered, result.groups, pixels_clock});

  // Later passes may have split groups and moved suggestions: order and sum again.
  result.reclaimable_bytes = order_groups(result.groups, considered);
  return result;
}

}  // namespace vallix
