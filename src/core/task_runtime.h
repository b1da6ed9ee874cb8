// The runtime of long commands: every task gets a number and runs on a
// thread of an elastic blocking pool, so a long scan never queues a short
// detail preview behind it. Created on first use and kept for the life of
// the process; tasks are never joined by the caller.
#pragma once

#include <cstdint>
#include <functional>

namespace vallix {

class TaskRuntime {
 public:
  // The process-wide runtime, created on first use.
  static TaskRuntime& shared();

  // Starts `work` on a pool thread and returns at once. `work` receives the
  // task's number (1, 2, ...), which failure texts name.
  void spawn(std::function<void(uint64_t task_number)> work);

 private:
  TaskRuntime() = default;
  struct Pool;
  Pool* pool_ = nullptr;
};

}  // namespace vallix
