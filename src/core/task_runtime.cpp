#include "core/task_runtime.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vallix {

// Threads are made when no idle one is waiting and leave after a while
// without work; the pool has no upper bound, as each task is a whole command
// that may block for minutes.
struct TaskRuntime::Pool {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  size_t idle = 0;
  std::atomic<uint64_t> next_number{1};

  void worker() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      ++idle;
      const bool woke = wake.wait_for(lock, std::chrono::seconds(30), [&] { return !queue.empty(); });
      --idle;
      if (!woke) return;
      auto job = std::move(queue.front());
      queue.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  void push(std::function<void()> job) {
    std::unique_lock<std::mutex> lock(mutex);
    queue.push_back(std::move(job));
    if (idle >= queue.size()) {
      wake.notify_one();
      return;
    }
    lock.unlock();
    std::thread([this] { worker(); }).detach();
  }
};

TaskRuntime& TaskRuntime::shared() {
  // Deliberately never destroyed: detached workers may still be finishing
  // when static destructors run at exit.
  static TaskRuntime* runtime = [] {
    auto* r = new TaskRuntime();
    r->pool_ = new Pool();
    return r;
  }();
  return *runtime;
}

void TaskRuntime::spawn(std::function<void(uint64_t)> work) {
  const uint64_t number = pool_->next_number.fetch_add(1);
  pool_->push([number, work = std::move(work)] { work(number); });
}

}  // namespace vallix
