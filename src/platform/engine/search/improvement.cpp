/*
 * Improves a layout in timed stages, each of which runs a team of threads from the layout that
 * `Base` picks. The threads hand complete layouts to `Offer` and leave unfinished states in
 * `FIncomplete`. Meanwhile the calling thread wakes at intervals in `RunTeam`, and `Report`
 * completes such a state and passes on a new best. `Progress` is the common clock: once it reaches
 * a stage's end, the threads stop and the next stage begins.
 */
#include "platform/engine/search/improvement.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/base/scope_guard.h"
#include "platform/engine/search/first_layout.h"
#include "platform/engine/search/sheet_emptying.h"
#include "platform/engine/search/shortening.h"
#include "platform/engine/search/thread_team.h"

namespace sheetnest {
namespace {

// Where the stages end, as shares of the time. One that has nothing to do ends at once.
constexpr double kFirstLeftoversEnd = 0.5;
constexpr double kEmptyingEnd = 0.7;
constexpr double kLeftoversEnd = 0.95;
constexpr std::chrono::milliseconds kReportInterval{200};

using TStart = TSheetEmptying::TStart;

// While a team runs, `FLock` guards `FBest`, `FLatest`, `FIncomplete` and `FIsBestNew`. The stages
// read them without it only before they start their threads.
class TImprovement {
 public:
  TImprovement(TNoFitStore& store, const TLayout& first, const TSearchBudget& budget, const std::atomic<bool>& stopped,
               const std::function<void(const TLayout*)>& report)
      : FStore(store),
        FProblem(store.Problem()),
        FBudget(budget),
        FStopped(stopped),
        FReport(report),
        FBest(first),
        FLatest(first) {}

  void EmptySheets(TStart start, double until) {
    if (Progress() >= until || (start == TStart::Leftovers && !HasItemsFor(FProblem, FBest.Left))) return;
    TSheetEmptying emptying(FProblem, Base(), start, [this](TLayout state, bool all_placed) {
      // `Offer` takes `FLock` itself, so it has to return before the lock below. It also needs the
      // state before that is moved away.
      if (all_placed) Offer(state);
      const std::scoped_lock lock(FLock);
      // A newer state replaces one that `Report` has not picked up yet.
      FIncomplete = std::move(state);
    });
    RunTeam([&](TSeparator& separator, TRandom& random) {
      emptying.Work(separator, random, [&] { return Progress() >= until; });
    });
  }

  void ShortenLastSheet() {
    const double begun = Progress();
    if (begun >= 1) return;
    TLayout layout = Base();
    // Only one sheet is to be shortened, so a last sheet with 4 repeats becomes one with 3 and a
    // single one behind it.
    if (layout.Sheets.back().Repeats > 1) {
      --layout.Sheets.back().Repeats;
      layout.Sheets.push_back({layout.Sheets.back().Stock, 1, layout.Sheets.back().Pieces});
    }
    // The share of the remaining time: begun at 0.6, a progress of 0.8 counts as 0.5. The return
    // above keeps the divisor from being zero.
    TShortening shortening(
        FProblem, layout.Sheets.back(), [&] { return (Progress() - begun) / (1 - begun); },
        [&](const std::vector<TPiece>& pieces) {
          layout.Sheets.back().Pieces = pieces;
          Offer(layout);
        });
    RunTeam([&](TSeparator& separator, TRandom& random) { shortening.Work(separator, random); });
  }

 private:
  /// From 0 to 1.
  [[nodiscard]] double Progress() const {
    // Being stopped looks like time running out, so every stage ends by the same test.
    if (FStopped || FAborted) return 1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - FStarted).count() / FBudget.Seconds;
  }

  /// Where the next stage begins. The latest layout has the least on its last sheet, even where that is laid less well.
  [[nodiscard]] const TLayout& Base() const {
    return FLatest.Left == FBest.Left && SheetCount(FLatest) == SheetCount(FBest) ? FLatest : FBest;
  }

  // `FLatest` takes any layout offered, even a worse one; `FBest` changes only for a better one.
  void Offer(const TLayout& layout) {
    const std::scoped_lock lock(FLock);
    FLatest = layout;
    if (!IsBetter(FProblem, layout, FBest)) return;
    FBest = layout;
    FIsBestNew = true;
  }

  void Report() {
    std::unique_lock lock(FLock);
    // Taken out under the lock but completed without it, since that takes long and `Offer` locks
    // again.
    const std::optional<TLayout> incomplete = std::exchange(FIncomplete, std::nullopt);
    lock.unlock();
    if (incomplete) {
      // Urgent parts go first only if the first layout had already left items over.
      const bool is_short = HasItemsFor(FProblem, FFirstLeft);
      Offer(CompleteLayout(FLookup, *incomplete, is_short, [this] { return Progress() >= 1; }));
    }

    lock.lock();
    // A copy, so that `FReport` runs unlocked; its pointer holds only during the call.
    const std::optional<TLayout> best = std::exchange(FIsBestNew, false) ? std::optional(FBest) : std::nullopt;
    lock.unlock();
    FReport(best ? &*best : nullptr);
  }

  void RunTeam(const std::function<void(TSeparator&, TRandom&)>& work) {
    const std::uint64_t seed = FSeeds.Next();
    TThreadTeam team(FBudget.Threads, [&](int number) {
      // Each thread has its own random numbers, lookup and separator; they share only the store.
      TRandom random(seed + number);
      TNoFitLookup lookup(FStore);
      TSeparator separator(lookup, random);
      work(separator, random);
    });
    bool ended = false;
    // If a report throws, this makes `Progress` answer 1 so that the threads finish. Declared
    // after the team, it runs before the team is destroyed.
    const TScopeExit abort_on_error([&] { FAborted = !ended; });
    while (!ended) {
      ended = team.WaitFor(kReportInterval);
      Report();
    }
  }

  TNoFitStore& FStore;
  const TProblem& FProblem;
  TSearchBudget FBudget;
  const std::atomic<bool>& FStopped;
  const std::function<void(const TLayout*)>& FReport;
  std::chrono::steady_clock::time_point FStarted = std::chrono::steady_clock::now();
  std::atomic<bool> FAborted{false};
  TRandom FSeeds{FBudget.Seed};
  TNoFitLookup FLookup{FStore};
  std::mutex FLock;
  TLayout FBest;
  TLayout FLatest;
  // Must follow `FBest`, from which it is initialized; later improvements leave it alone.
  std::vector<int> FFirstLeft = FBest.Left;
  std::optional<TLayout> FIncomplete;  ///< A state whose loose pieces are still to be laid.
  bool FIsBestNew = false;
};

}  // namespace

void ImproveLayout(TNoFitStore& store, const TLayout& first, const TSearchBudget& budget,
                   const std::atomic<bool>& stopped, const std::function<void(const TLayout*)>& report) {
  TImprovement improvement(store, first, budget, stopped, report);
  // With nothing left over, this ends at once and the next stage has the time from 0 to 0.7.
  improvement.EmptySheets(TStart::Leftovers, kFirstLeftoversEnd);
  improvement.EmptySheets(TStart::LastSheet, kEmptyingEnd);
  improvement.EmptySheets(TStart::Leftovers, kLeftoversEnd);
  improvement.ShortenLastSheet();
  // Time is left only when the last sheet cannot be shorter with the pieces that it has.
  improvement.EmptySheets(TStart::LastSheet, 1);
}

}  // namespace sheetnest
