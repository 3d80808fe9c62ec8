#include "platform/engine/search/worker_pool.h"

namespace sheetnest {

TWorkerPool::TWorkerPool(int workers) {
  for (int worker = 1; worker < workers; ++worker) FThreads.emplace_back([this, worker] { Serve(worker); });
}

TWorkerPool::~TWorkerPool() {
  FClosing = true;
  ++FRound;
  FRound.notify_all();
  for (std::thread& thread : FThreads) thread.join();
}

void TWorkerPool::Run(int tasks, const std::function<void(int task, int worker)>& work) {
  if (tasks <= 0) return;
  if (FThreads.empty() || tasks == 1) {
    std::exception_ptr failure;
    for (int task = 0; task < tasks; ++task) {
      try {
        work(task, 0);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
    return;
  }
  FWork = &work;
  FTasks = tasks;
  FNext = 0;
  FFailure = nullptr;
  FBusy = static_cast<int>(FThreads.size());
  // The threads wait on the round itself, so one call wakes them all and none of them has a lock to take.
  ++FRound;
  FRound.notify_all();
  Drain(0);
  for (int busy = FBusy; busy != 0; busy = FBusy) FBusy.wait(busy);
  FWork = nullptr;
  if (FFailure) std::rethrow_exception(std::exchange(FFailure, nullptr));
}

void TWorkerPool::Serve(int worker) {
  std::uint32_t seen = 0;
  for (;;) {
    FRound.wait(seen);
    seen = FRound;
    if (FClosing) return;
    Drain(worker);
    if (--FBusy == 0) FBusy.notify_one();
  }
}

void TWorkerPool::Drain(int worker) {
  // Every worker that takes part has seen the round, so the task and its count are settled.
  for (int task = FNext++; task < FTasks; task = FNext++) {
    try {
      (*FWork)(task, worker);
    } catch (...) {
      const std::scoped_lock lock(FFailureLock);
      if (!FFailure) FFailure = std::current_exception();
    }
  }
}

}  // namespace sheetnest
