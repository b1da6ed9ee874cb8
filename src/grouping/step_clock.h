// Timing the steps of a pass for its benchmark: each mark adds the seconds
// since the last one to a field of the pass's times, when times are kept; and
// the process's processor seconds to the same field of a second set, when
// that is kept too (on a busy machine the wall time of a parallel step says
// little, its processor time what it costs).
#pragma once

#include <time.h>

#include <chrono>

namespace vallix {

template <class Times>
class StepClock {
 public:
  explicit StepClock(Times* times, Times* processor = nullptr)
      : times_(times),
        processor_(processor),
        last_(std::chrono::steady_clock::now()),
        last_processor_(now_processor()) {}
  void mark(double Times::*step) {
    if (times_) {
      const auto now = std::chrono::steady_clock::now();
      times_->*step += std::chrono::duration<double>(now - last_).count();
      last_ = now;
    }
    if (processor_) {
      const double now = now_processor();
      processor_->*step += now - last_processor_;
      last_processor_ = now;
    }
  }

 private:
  static double now_processor() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  }

  Times* times_;
  Times* processor_;
  std::chrono::steady_clock::time_point last_;
  double last_processor_;
};

}  // namespace vallix
