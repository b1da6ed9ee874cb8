// A bound on the pixels that full-size decodes hold at once.
//
// Pixel refinement decodes the photo files themselves, in parallel. A burst
// of pairs of large photos could otherwise hold one full decode per worker
// thread and exhaust memory; under the budget a pair waits until the pixels
// in flight leave room for its two photos. A pair larger than the whole
// budget runs alone.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vallix {

// Pixels that pixel refinement may hold decoded at once: 96 megapixels.
inline constexpr uint64_t kPixelBudget = 96'000'000;

class PixelBudget {
 public:
  explicit PixelBudget(uint64_t limit) : limit_(limit) {}

  // Pixels held until the lease ends.
  class Lease {
   public:
    Lease(PixelBudget& budget, uint64_t pixels) : budget_(&budget), pixels_(pixels) {}
    Lease(Lease&& other) noexcept : budget_(other.budget_), pixels_(other.pixels_) { other.budget_ = nullptr; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
      if (budget_ != nullptr) budget_->release(pixels_);
    }

   private:
    PixelBudget* budget_;
    uint64_t pixels_;
  };

  // Waits until `pixels` fit beside those in flight (or nothing is in flight),
  // then holds them. A request above the limit counts as the whole limit.
  Lease acquire(uint64_t pixels);

  uint64_t limit() const { return limit_; }
  uint64_t in_flight() const;

 private:
  void release(uint64_t pixels);

  const uint64_t limit_;
  mutable std::mutex mutex_;
  std::condition_variable room_;
  uint64_t in_flight_ = 0;
};

}  // namespace vallix
