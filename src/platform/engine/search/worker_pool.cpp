#include "platform/engine/search/worker_pool.h"

namespace sheetnest {

TWorkerPool::TWorkerPool(int workers) {
  for (int worker = 1; worker < workers; ++worker) FThreads.emplace_back([this, worker] { Serve(worker); });
}

TWorkerPool::~TWorkerPool() {
  {
    const std::scoped_lock lock(FLock);
    FClosing = true;
  }
  FWake.notify_all();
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
  {
    const std::scoped_lock lock(FLock);
    FWork = &work;
    FTasks = tasks;
    FNext = 0;
    FBusy = static_cast<int>(FThreads.size());
    FFailure = nullptr;
    ++FRound;
  }
  FWake.notify_all();
  Drain(0);
  std::unique_lock lock(FLock);
  FDone.wait(lock, [this] { return FBusy == 0; });
  FWork = nullptr;
  if (FFailure) std::rethrow_exception(std::exchange(FFailure, nullptr));
}

void TWorkerPool::Serve(int worker) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(FLock);
      FWake.wait(lock, [&] { return FClosing || FRound != seen; });
      if (FClosing) return;
      seen = FRound;
    }
    Drain(worker);
    const std::scoped_lock lock(FLock);
    if (--FBusy == 0) FDone.notify_one();
  }
}

void TWorkerPool::Drain(int worker) {
  // Every worker that takes part has read the round under the lock, so the task and its count are settled.
  for (int task = FNext++; task < FTasks; task = FNext++) {
    try {
      (*FWork)(task, worker);
    } catch (...) {
      const std::scoped_lock lock(FLock);
      if (!FFailure) FFailure = std::current_exception();
    }
  }
}

}  // namespace sheetnest
