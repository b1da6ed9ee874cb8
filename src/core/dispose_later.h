// Frees large values on a background thread. Dropping the records of a
// previous scan or a loaded scan cache means tens of thousands of small heap
// blocks: done in place it holds up the reply that follows, though nothing
// waits on the memory coming back.
//
// A value handed over is owned by the background thread alone from then on;
// the caller keeps no reference into it. Values are freed in the order they
// were handed over; at normal process exit the thread finishes the queue.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace vallix {

namespace detail {

struct Disposable {
  virtual ~Disposable() = default;
};

template <class T>
struct DisposableValue final : Disposable {
  explicit DisposableValue(T&& v) : value(std::move(v)) {}
  T value;
};

void dispose_on_background_thread(std::unique_ptr<Disposable> value);

}  // namespace detail

// Takes `value` over and destroys it on the background thread.
template <class T>
void dispose_later(T&& value) {
  static_assert(!std::is_lvalue_reference_v<T>, "dispose_later takes the value over: pass it with std::move");
  detail::dispose_on_background_thread(std::make_unique<detail::DisposableValue<T>>(std::move(value)));
}

// Waits until everything handed over so far has been destroyed.
void wait_for_disposals();

}  // namespace vallix
