#include "core/dispose_later.h"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/memory_reuse.h"

namespace vallix {
namespace {

// One thread for the process, started on first use. A child made by fork
// has no copy of the parent's thread: it starts its own and leaves the
// parent's bookkeeping untouched.
class Disposer {
 public:
  ~Disposer() {
    std::thread worker;
    {
      std::lock_guard lock(mutex_);
      if (!worker_ || owner_ != getpid()) return;
      stopping_ = true;
      worker = std::move(*worker_);
    }
    ready_.notify_all();
    worker.join();
  }

  void push(std::unique_ptr<detail::Disposable> value) {
    {
      std::lock_guard lock(mutex_);
      start_locked();
      queue_.push_back(std::move(value));
    }
    ready_.notify_one();
  }

  void wait_idle() {
    std::unique_lock lock(mutex_);
    if (!worker_ || owner_ != getpid()) return;
    idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
  }

 private:
  void start_locked() {
    if (worker_ && owner_ == getpid()) return;
    if (worker_) {
      // Inherited through fork: the thread is not in this process. The
      // queue's values belong to the parent's copy of memory and are dropped
      // with this process.
      (void)worker_.release();
      for (auto& value : queue_) (void)value.release();
      queue_.clear();
      busy_ = false;
      stopping_ = false;
    }
    owner_ = getpid();
    worker_ = std::make_unique<std::thread>([this] { run(); });
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything is freed
      std::unique_ptr<detail::Disposable> value = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      value.reset();
      lock.lock();
      if (queue_.empty()) {
        // The heaps' free space, kept for reuse while a scan runs (see
        // memory_reuse.h), goes back to the system once the work is done.
        lock.unlock();
        return_free_memory();
        lock.lock();
      }
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable idle_;
  std::deque<std::unique_ptr<detail::Disposable>> queue_;
  std::unique_ptr<std::thread> worker_;
  pid_t owner_ = 0;
  bool busy_ = false;
  bool stopping_ = false;
};

Disposer& disposer() {
  static Disposer instance;
  return instance;
}

}  // namespace

namespace detail {
void dispose_on_background_thread(std::unique_ptr<Disposable> value) { disposer().push(std::move(value)); }
}  // namespace detail

void wait_for_disposals() { disposer().wait_idle(); }

}  // namespace vallix
