/*
 * Counts how often each task runs for one and for four workers, then checks that exceptions reach
 * the caller without stopping the other tasks.
 */
#include "platform/engine/search/worker_pool.h"

#include <atomic>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace sheetnest {
namespace {

TEST(WorkerPoolThreads, RunEveryTaskOnceARoundAndPassOnTheFirstFailureWhenAllAreDone) {
  for (const int workers : {1, 4}) {
    TWorkerPool pool(workers);
    // Round 0 has no tasks, so Run must also return from empty work.
    for (int round = 0; round < 50; ++round) {
      std::vector<std::atomic<int>> runs(round);
      pool.Run(round, [&](int task, int worker) {
        EXPECT_LT(worker, pool.Size());
        ++runs[task];
      });
      for (const auto& count : runs) EXPECT_EQ(count, 1);
    }
    std::atomic<int> done{0};
    EXPECT_THROW(pool.Run(20,
                          [&](int task, int) {
                            if (task % 7 == 3) throw std::runtime_error("no");
                            ++done;
                          }),
                 std::runtime_error);
    // Tasks 3, 10 and 17 throw, which leaves 17 of the 20 to finish.
    EXPECT_EQ(done, 17);
  }
}

}  // namespace
}  // namespace sheetnest
