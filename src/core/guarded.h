// A value that is only reached through its own lock.
//
// An exception thrown while the lock is held unwinds through the guard and
// releases it, so a later holder takes the lock and finds the value as the
// failed holder left it; no caller ever sees a "poisoned" lock.
#pragma once

#include <mutex>

namespace vallix {

template <class T>
class Guarded {
 public:
  class Lock {
   public:
    Lock(std::mutex& mutex, T& value) : lock_(mutex), value_(&value) {}
    T* operator->() const { return value_; }
    T& operator*() const { return *value_; }

   private:
    std::unique_lock<std::mutex> lock_;
    T* value_;
  };

  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  Lock lock() { return Lock(mutex_, value_); }

 private:
  std::mutex mutex_;
  T value_{};
};

}  // namespace vallix
