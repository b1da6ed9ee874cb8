// The data-parallel loops: a body over index ranges on oneTBB's pool, each
// index's result written to its own place so the input order is kept.
//
// Every loop runs isolated: a thread that waits for the loop to end never
// picks up an unrelated outer task (a second scan's photo, another regroup's
// pass) and holds this loop up behind it.
#pragma once

#include <cstddef>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

namespace vallix {

// tbb::parallel_for over any range (such as a blocked_range2d), isolated.
template <class Range, class Body>
void parallel_over(const Range& range, const Body& body) {
  tbb::this_task_arena::isolate([&] { tbb::parallel_for(range, body); });
}

// body(i) for every index, one item per task: the items are whole photos or
// pairs of them, so an even spread across the processors matters more than
// the cost of a task.
template <class Body>
void parallel_each(size_t n, const Body& body) {
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, n, 1),
        [&](const tbb::blocked_range<size_t>& range) {
          for (size_t i = range.begin(); i != range.end(); ++i) body(i);
        },
        tbb::simple_partitioner());
  });
}

// body(begin, end) over runs of about `grain` indices or more: for cheap
// items, where a task per item would cost more than the item.
template <class Body>
void parallel_ranges(size_t n, size_t grain, const Body& body) {
  parallel_over(tbb::blocked_range<size_t>(0, n, grain),
                [&](const tbb::blocked_range<size_t>& range) { body(range.begin(), range.end()); });
}

}  // namespace vallix
