#pragma once

#include <atomic>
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

  /// Counts the rounds; the threads wait for it to change. What a round needs is set before it does.
  std::atomic<std::uint32_t> FRound{0};
  /// The threads that have yet to finish the round; the caller waits for it to fall to 0.
  std::atomic<int> FBusy{0};
  std::atomic<bool> FClosing{false};
  std::mutex FFailureLock;
  std::exception_ptr FFailure;  ///< Guarded by `FFailureLock` while a round runs.
  const std::function<void(int, int)>* FWork = nullptr;
  int FTasks = 0;
  std::atomic<int> FNext{0};
  std::vector<std::thread> FThreads;
};

}  // namespace sheetnest
