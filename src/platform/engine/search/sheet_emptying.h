#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/engine/search/separator.h"

namespace sheetnest {

/// Makes room on the other sheets for what lies on the last one, or on none. Those loose pieces are pressed into a
/// sheet one at a time, often in exchange for smaller ones; when none is left, the next sheet is emptied. Any number
/// of threads may work on it.
class TSheetEmptying {
 public:
  using TFound = std::function<void(const TLayout& layout)>;

  /// `found` hears each new state as a whole layout, with the loose pieces laid again, one at a time.
  TSheetEmptying(const TProblem& problem, const TLayout& layout, TFound found);

  /// Ends when `give_up` says so, or a single sheet holds everything.
  void Work(TNoFitLookup& lookup, TSeparator& separator, TRandom& random, const std::function<bool()>& give_up,
            const std::atomic<bool>& stopped);

 private:
  /// A sheet with one loose piece more, and perhaps some of its own less.
  struct TExchange {
    int SheetId = 0;
    TSheet Sheet;
    int Incoming = 0;
    std::vector<int> Outgoing;
  };
  struct TTarget {
    int Id = 0;  ///< A changed sheet gets a new one.
    TSheet Sheet;
    double FreeArea = 0;
    double Gain = 0;  ///< The area that an exchange should add; it follows what has succeeded of late.
  };

  void AddTarget(TSheet sheet, double gain, std::size_t position);
  void LoosenLastSheet();
  [[nodiscard]] std::vector<int> LooseItems(const TStock& stock) const;
  std::optional<TExchange> Propose(TRandom& random);
  [[nodiscard]] std::optional<double> Unfitness(const TTarget& target, int incoming,
                                                const std::vector<int>& outgoing) const;
  std::optional<TLayout> Conclude(const TExchange& exchange, bool succeeded);
  void Shift(int item, int copies);

  const TProblem& FProblem;
  TFound FFound;
  std::mutex FLock;
  std::vector<TTarget> FTargets;
  std::vector<int> FLoose;  ///< For each demand.
  bool FIsStockShort = false;
  int FLastId = 0;
};

}  // namespace sheetnest
