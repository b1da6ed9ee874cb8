/*
 * Hands over 101 counting objects and checks that each is destroyed once, away from the calling
 * thread, by the time wait_for_disposals returns.
 */
#include "core/dispose_later.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace vallix {
namespace {

struct Counted {
  explicit Counted(std::atomic<int>* count, std::thread::id* where = nullptr) : count(count), where(where) {}
  // The source loses its counter, so the empty shells left by vector growth and hand-over are not
  // counted.
  Counted(Counted&& other) noexcept : count(std::exchange(other.count, nullptr)), where(other.where) {}
  ~Counted() {
    if (!count) return;
    if (where) *where = std::this_thread::get_id();
    count->fetch_add(1);
  }
  std::atomic<int>* count;
  std::thread::id* where;
};

TEST(DisposeLater, DestroysEveryValueOnceOffTheCallingThread) {
  std::atomic<int> destroyed{0};
  std::thread::id where;
  std::vector<Counted> many;
  for (int i = 0; i < 100; ++i) many.emplace_back(&destroyed);
  dispose_later(std::move(many));
  dispose_later(Counted(&destroyed, &where));
  wait_for_disposals();
  EXPECT_EQ(destroyed.load(), 101);
  EXPECT_NE(where, std::this_thread::get_id());
  // A default id would mean that the destructor never recorded its thread.
  EXPECT_NE(where, std::thread::id());
}

}  // namespace
}  // namespace vallix
