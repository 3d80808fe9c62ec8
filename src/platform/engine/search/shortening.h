#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "platform/engine/search/separator.h"

namespace sheetnest {

/// Shortens the used length of one sheet: cuts a slice out of it, and lets a separator undo the overlap. Any number of
/// threads may work on it.
class TShortening {
 public:
  using TProgress = std::function<double()>;
  using TFound = std::function<void(const std::vector<TPiece>& pieces)>;

  /// `progress` runs from 0 to 1, where the work ends. `found` hears each shorter arrangement, one at a time.
  TShortening(const TProblem& problem, const TSheet& sheet, TProgress progress, TFound found);

  void Work(TSeparator& separator, TRandom& random);

 private:
  struct TRecord {
    std::vector<TPiece> Pieces;
    double Length = 0;
  };

  void Explore(TSeparator& separator, TRandom& random, double boldness);
  void Tighten(TSeparator& separator, TRandom& random);
  [[nodiscard]] std::vector<TPiece> Squeezed(TRecord record, double length, TRandom& random) const;
  void SwapTwo(std::vector<TPiece>& pieces, TRandom& random) const;
  [[nodiscard]] TRecord Best();
  void Offer(const std::vector<TPiece>& pieces);
  [[nodiscard]] bool IsAtBound() const;

  const TProblem& FProblem;
  int FStockIndex;
  const TStock& FStock;
  TProgress FProgress;
  TFound FFound;
  double FLeastLength;
  double FCutScale;
  std::atomic<std::size_t> FWorkers{0};
  std::mutex FLock;
  std::vector<TPiece> FBest;
  std::atomic<double> FBestLength;
};

}  // namespace sheetnest
