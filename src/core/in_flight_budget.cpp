/*
 * Counts admitted amounts under one mutex: acquire adds to the count and hands out a lease, whose
 * end calls release, which subtracts the same amount and wakes the waiters.
 */
#include "core/in_flight_budget.h"

#include <algorithm>
#include <chrono>

namespace vallix {

InFlightBudget::Lease InFlightBudget::acquire(uint64_t amount) { return *acquire(amount, {}); }

std::optional<InFlightBudget::Lease> InFlightBudget::acquire(uint64_t amount, const std::function<bool()>& stop) {
  amount = std::min(amount, limit_);
  std::unique_lock<std::mutex> hold(mutex_);
  const auto fits = [&] { return in_flight_ == 0 || amount <= limit_ - in_flight_; };
  while (!fits()) {
    if (!stop) {
      room_.wait(hold, fits);
      break;
    }
    // stop runs with the mutex held, so it must not call in_flight or acquire on this budget.
    if (stop()) return std::nullopt;
    room_.wait_for(hold, std::chrono::milliseconds(20), fits);
  }
  in_flight_ += amount;
  return Lease(*this, amount);
}

uint64_t InFlightBudget::in_flight() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return in_flight_;
}

void InFlightBudget::release(uint64_t amount) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    in_flight_ -= amount;
  }
  room_.notify_all();
}

}  // namespace vallix
