/*
 * Keeps one process-wide hook in an atomic pointer; a step reached while it is null does nothing.
 */
#include "trash/step_hook.h"

#ifdef VALLIX_STEP_HOOKS

#include <atomic>

namespace vallix {
namespace {
std::atomic<TrashStepHook> installed{nullptr};
}  // namespace

void set_trash_step_hook(TrashStepHook hook) { installed.store(hook); }

void trash_step(const char* step) {
  if (TrashStepHook hook = installed.load()) hook(step);
}

}  // namespace vallix

#endif
