#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/engine/search/separator.h"

namespace sheetnest {

/// Makes room on the sheets for loose pieces: those of the last sheet, or those that are on none. They are pressed
/// into a sheet one at a time, often in exchange for some of its own; when none is left, the next sheet is emptied.
/// Any number of threads may work on it.
class TSheetEmptying {
 public:
  enum class TStart { LastSheet, Leftovers };
  using TFound = std::function<void(TLayout state, bool all_placed)>;

  /// `found` hears each state with less loose area than any before, one at a time; the loose pieces count as left.
  TSheetEmptying(const TProblem& problem, const TLayout& layout, TStart start, TFound found);

  /// Ends when `give_up` says so or no exchange is possible.
  void Work(TSeparator& separator, TRandom& random, const std::function<bool()>& give_up);

 private:
  struct TTarget {
    TSheet Sheet;
    double FreeArea = 0;
    double Aim = 0;    ///< The area that an exchange should add; it follows what has succeeded of late.
    int Failures = 0;  ///< The more there have been, the longer each attempt may take.
  };
  /// One loose piece for none or some of a sheet's own.
  struct TExchange {
    int Incoming = 0;           ///< An item.
    std::vector<int> Outgoing;  ///< Indices of pieces, the highest first.
    double Gain = 0;            ///< In area on the sheet.
  };
  /// What a target would hold, if the overlap can be driven out.
  struct TAttempt {
    std::weak_ptr<TTarget> Target;  ///< Expires when another thread has changed the sheet.
    TSheet Sheet;
    int Patience = 0;
  };

  void AddTarget(TSheet sheet, double aim, std::size_t position);
  void Loosen(const TSheet& sheet, int repeats);
  void LoosenLastSheet();
  [[nodiscard]] std::vector<int> LooseItems(const TStock& stock) const;
  /// How many times the loose pieces allow the one sheet to be replaced by the other.
  [[nodiscard]] int AffordableRepeats(const TSheet& from, const TSheet& to) const;

  std::optional<TAttempt> Propose(TRandom& random);
  std::optional<TSheet> CopyOfFullerSheet(const TTarget& target, TRandom& random) const;
  std::optional<TSheet> Exchanged(const TTarget& target, bool is_stuck, TRandom& random) const;
  std::optional<TExchange> ChooseExchange(const TTarget& target, bool sidestep, TRandom& random) const;
  std::optional<TExchange> DrawExchange(const TTarget& target, int incoming, TRandom& random) const;
  void Conclude(TAttempt attempt, bool succeeded);
  void ReportRecord();

  const TProblem& FProblem;
  TFound FFound;
  std::mutex FLock;
  std::vector<std::shared_ptr<TTarget>> FTargets;
  // For each demand.
  std::vector<int> FLoose;
  std::vector<int> FSetAside;
  double FAreaOverRecord = 0;  ///< How much more is loose than in the best state so far.
  bool FByPriority;
};

}  // namespace sheetnest
