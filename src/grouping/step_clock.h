// Timing the steps of a pass for its benchmark: each mark adds the seconds
// since the last one to a field of the pass's times, when times are kept.
#pragma once

#include <chrono>

namespace vallix {

template <class Times>
class StepClock {
 public:
  explicit StepClock(Times* times) : times_(times), last_(std::chrono::steady_clock::now()) {}
  void mark(double Times::*step) {
    if (!times_) return;
    const auto now = std::chrono::steady_clock::now();
    times_->*step += std::chrono::duration<double>(now - last_).count();
    last_ = now;
  }

 private:
  Times* times_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace vallix
