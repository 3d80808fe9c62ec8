#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/engine/search/no_fit_store.h"

namespace sheetnest {

struct TSearchBudget {
  double Seconds = 0;
  int Threads = 1;
  std::uint64_t Seed = 0;
};

/// Searches for better layouts until the time is up, it is stopped or nothing more can be gained. Several times a
/// second, and once at the end, it calls `report` on the calling thread: with the best layout when that is new, else
/// with null.
void ImproveLayout(TNoFitStore& store, const TLayout& first, const TSearchBudget& budget,
                   const std::atomic<bool>& stopped, const std::function<void(const TLayout*)>& report);

}  // namespace sheetnest
