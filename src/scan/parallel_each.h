// The data-parallel passes of the scan: body(i) for every index on oneTBB's
// pool, results written by index so the input order is kept.
#pragma once

#include <cstddef>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

namespace vallix {

// One item per task: the items are whole photos, so an even spread across
// the processors matters more than the cost of a task. Isolated, so a thread
// waiting here never picks up an unrelated outer task (a second scan's
// photo) and holds this pass up behind it.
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

}  // namespace vallix
