// Named points between the steps of the trash's file work (after a folder is
// made, a manifest written, a file moved...). The reliability tests build the
// trash a second time with VALLIX_STEP_HOOKS defined and kill the process at
// each point in turn, to show that no photo is lost whenever the process
// dies. The application's own build compiles every point to nothing.
#pragma once

namespace vallix {

#ifdef VALLIX_STEP_HOOKS
using TrashStepHook = void (*)(const char* step);
// Called at every point with its name; none by default.
void set_trash_step_hook(TrashStepHook hook);
void trash_step(const char* step);
#else
inline void trash_step(const char*) {}
#endif

}  // namespace vallix
