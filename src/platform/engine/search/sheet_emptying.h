#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/engine/search/separator.h"

namespace sheetnest {

/// Makes room on the other sheets for what lies on the last one, or on none. Those loose pieces are pressed into a
/// sheet one at a time, often in exchange for some of its own; when none is left, the next sheet is emptied. Any
/// number of threads may work on it.
class TSheetEmptying {
 public:
  using TFound = std::function<void(const TLayout& layout)>;

  /// `found` hears each state with less loose area than any before, as a whole layout with the loose pieces laid again.
  TSheetEmptying(const TProblem& problem, const TLayout& layout, TFound found);

  /// Ends when `give_up` says so or no exchange is possible.
  void Work(TNoFitLookup& lookup, TSeparator& separator, TRandom& random, const std::function<bool()>& give_up,
            const std::atomic<bool>& stopped);

 private:
  struct TTarget {
    int Id = 0;  ///< A changed sheet gets a new one.
    TSheet Sheet;
    double FreeArea = 0;
    double Aim = 0;  ///< The area that an exchange should add; it follows what has succeeded of late.
  };
  /// One loose piece for none or some of a sheet's own.
  struct TExchange {
    int Incoming = 0;           ///< An item.
    std::vector<int> Outgoing;  ///< Indices of pieces, the highest first.
    double Gain = 0;            ///< In area on the sheet.
  };
  struct TAttempt {
    TTarget Target;  ///< As it was.
    TExchange Exchange;
    std::vector<TPiece> Pieces;
  };

  void AddTarget(TSheet sheet, double aim, std::size_t position);
  void LoosenLastSheet();
  void Loosen(int item, int copies);
  [[nodiscard]] std::vector<int> LooseItems(const TStock& stock) const;
  [[nodiscard]] bool HasLoosePieces() const;
  std::optional<TAttempt> Propose(TRandom& random);
  std::optional<TExchange> ChooseExchange(const TTarget& target, TRandom& random) const;
  std::optional<TExchange> DrawExchange(const TTarget& target, int incoming, TRandom& random) const;
  /// Answers the new state when it is a record.
  std::optional<TLayout> Conclude(const TAttempt& attempt, bool succeeded);

  const TProblem& FProblem;
  TFound FFound;
  std::mutex FLock;
  std::vector<TTarget> FTargets;
  std::vector<int> FLoose;     ///< For each demand.
  double FAreaOverRecord = 0;  ///< How much more is loose than in the best state so far.
  bool FIsStockShort = false;
  int FLastId = 0;
  int FLastReported = 0;
};

}  // namespace sheetnest
