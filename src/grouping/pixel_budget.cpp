/*
 * Counts the pixels in flight under a mutex: acquire waits for room, and release, run by the
 * lease's destructor, wakes the waiters.
 */
#include "grouping/pixel_budget.h"

#include <algorithm>

namespace vallix {

PixelBudget::Lease PixelBudget::acquire(uint64_t pixels) {
  pixels = std::min(pixels, limit_);
  std::unique_lock<std::mutex> hold(mutex_);
  // The cap above keeps in_flight_ within limit_, so the subtraction cannot wrap.
  room_.wait(hold, [&] { return in_flight_ == 0 || pixels <= limit_ - in_flight_; });
  in_flight_ += pixels;
  return Lease(*this, pixels);
}

uint64_t PixelBudget::in_flight() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return in_flight_;
}

void PixelBudget::release(uint64_t pixels) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    in_flight_ -= pixels;
  }
  room_.notify_all();
}

}  // namespace vallix
