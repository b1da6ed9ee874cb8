// A bound on what the work in flight holds at once: pixels decoded, bytes of
// memory. A caller sizes its item before it allocates anything for it and
// waits until the item fits beside those in flight.
//
// Pixel refinement decodes pairs of photo files in parallel, and the scan
// decodes every photo in parallel: without a bound, a burst of large photos
// would hold one full decode per worker thread and exhaust memory whatever
// the per-image limit. An item larger than the whole budget runs alone.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace vallix {

class InFlightBudget {
 public:
  explicit InFlightBudget(uint64_t limit) : limit_(limit) {}

  // What an item holds until its lease ends.
  class Lease {
   public:
    Lease(InFlightBudget& budget, uint64_t amount) : budget_(&budget), amount_(amount) {}
    Lease(Lease&& other) noexcept : budget_(other.budget_), amount_(other.amount_) { other.budget_ = nullptr; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
      if (budget_ != nullptr) budget_->release(amount_);
    }

   private:
    InFlightBudget* budget_;
    uint64_t amount_;
  };

  // Waits until `amount` fits beside what is in flight (or nothing is in
  // flight), then holds it. An amount above the limit counts as the whole limit.
  Lease acquire(uint64_t amount);
  // The same, but gives up, with nothing held, once `stop` answers true; it
  // is asked every few milliseconds while the item waits.
  std::optional<Lease> acquire(uint64_t amount, const std::function<bool()>& stop);

  uint64_t limit() const { return limit_; }
  uint64_t in_flight() const;

 private:
  void release(uint64_t amount);

  const uint64_t limit_;
  mutable std::mutex mutex_;
  std::condition_variable room_;
  uint64_t in_flight_ = 0;
};

}  // namespace vallix
