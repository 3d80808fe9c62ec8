#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <vector>

namespace sheetnest {

/// Threads that each do the same work, given their number. The destructor waits for them.
class TThreadTeam {
 public:
  TThreadTeam(int count, const std::function<void(int)>& work) {
    for (int i = 0; i < count; ++i) FRunning.push_back(std::async(std::launch::async, work, i));
  }

  /// Whether all have ended by then. What a thread threw is thrown here.
  [[nodiscard]] bool WaitFor(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (!FRunning.empty() && FRunning.back().wait_until(until) == std::future_status::ready) {
      FRunning.back().get();
      FRunning.pop_back();
    }
    return FRunning.empty();
  }

 private:
  std::vector<std::future<void>> FRunning;
};

}  // namespace sheetnest
