#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sheetnest {

/// Threads that wait for rounds of tasks, so that many short rounds cost no new threads. The caller works too, as
/// worker 0. What a task does must not depend on which worker runs it, nor on the order in which tasks are taken.
class TWorkerPool {
 public:
  /// `workers` counts the caller; 1 or less runs every round on the caller's thread alone.
  explicit TWorkerPool(int workers);
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;
  ~TWorkerPool();

  [[nodiscard]] int Size() const { return static_cast<int>(FThreads.size()) + 1; }

  /// Calls `work(task, worker)` once for each task below `tasks`, and returns when all have returned. The first thing
  /// that a task threw is thrown here, once the others are done.
  void Run(int tasks, const std::function<void(int task, int worker)>& work);

 private:
  void Serve(int worker);
  void Drain(int worker);

  std::mutex FLock;
  std::condition_variable FWake;
  std::condition_variable FDone;
  std::uint64_t FRound = 0;  ///< Guarded by `FLock`, as are the three after it.
  int FBusy = 0;
  bool FClosing = false;
  std::exception_ptr FFailure;
  const std::function<void(int, int)>* FWork = nullptr;
  int FTasks = 0;
  std::atomic<int> FNext{0};
  std::vector<std::thread> FThreads;
};

}  // namespace sheetnest
