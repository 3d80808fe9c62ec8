#include "platform/engine/search/improvement.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/base/scope_guard.h"
#include "platform/engine/search/sheet_emptying.h"
#include "platform/engine/search/shortening.h"
#include "platform/engine/search/thread_team.h"

namespace sheetnest {
namespace {

/// The share of the search's time that its no-fit polygons may take.
constexpr double kPolygonShare = 0.05;
/// The share of the time for emptying sheets, where there are several; the rest is for shortening the last.
constexpr double kEmptyingShare = 0.7;
constexpr std::chrono::milliseconds kReportInterval{200};

class TImprovement {
 public:
  TImprovement(const TProblem& problem, const TLayout& first, const TSearchBudget& budget,
               const std::atomic<bool>& stopped, const std::function<void(const TLayout*)>& report)
      : FProblem(problem),
        FBudget(budget),
        FStopped(stopped),
        FReport(report),
        FStore(problem, kPolygonShare * budget.Seconds * budget.Threads),
        FBest(first),
        FLatest(first) {}

  void EmptySheets(double until) {
    if (Progress() >= until) return;
    TSheetEmptying emptying(FProblem, FBest, [this](const TLayout& layout) { Offer(layout); });
    RunTeam([&](TNoFitLookup& lookup, TSeparator& separator, TRandom& random) {
      emptying.Work(
          lookup, separator, random, [&] { return Progress() >= until; }, FStopped);
    });
  }

  void ShortenLastSheet() {
    // The latest state has the least on its last sheet, even where that happens to be laid less well.
    TLayout layout = FLatest.Left == FBest.Left && SheetCount(FLatest) == SheetCount(FBest) ? FLatest : FBest;
    if (layout.Sheets.back().Repeats > 1) {
      --layout.Sheets.back().Repeats;
      layout.Sheets.push_back({layout.Sheets.back().Stock, 1, layout.Sheets.back().Pieces});
    }
    const double begun = Progress();
    if (begun >= 1) return;
    TShortening shortening(
        FProblem, layout.Sheets.back(), [&] { return (Progress() - begun) / (1 - begun); },
        [&](const std::vector<TPiece>& pieces) {
          layout.Sheets.back().Pieces = pieces;
          Offer(layout);
        });
    RunTeam([&](TNoFitLookup&, TSeparator& separator, TRandom& random) { shortening.Work(separator, random); });
  }

 private:
  /// From 0 to 1.
  [[nodiscard]] double Progress() const {
    if (FStopped || FAborted) return 1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - FStarted).count() / FBudget.Seconds;
  }

  void Offer(const TLayout& layout) {
    const std::scoped_lock lock(FLock);
    FLatest = layout;
    if (!IsBetter(FProblem, layout, FBest)) return;
    FBest = layout;
    FIsBestNew = true;
  }

  void Report() {
    std::optional<TLayout> best;
    if (const std::scoped_lock lock(FLock); std::exchange(FIsBestNew, false)) best = FBest;
    FReport(best ? &*best : nullptr);
  }

  void RunTeam(const std::function<void(TNoFitLookup&, TSeparator&, TRandom&)>& work) {
    const std::uint64_t seed = FSeeds.Next();
    TThreadTeam team(FBudget.Threads, [&](int number) {
      TRandom random(seed + number);
      TNoFitLookup lookup(FStore);
      TSeparator separator(lookup, random);
      work(lookup, separator, random);
    });
    bool ended = false;
    const TScopeExit abort_on_error([&] { FAborted = !ended; });
    while (!ended) {
      ended = team.WaitFor(kReportInterval);
      Report();
    }
  }

  const TProblem& FProblem;
  TSearchBudget FBudget;
  const std::atomic<bool>& FStopped;
  const std::function<void(const TLayout*)>& FReport;
  std::chrono::steady_clock::time_point FStarted = std::chrono::steady_clock::now();
  std::atomic<bool> FAborted{false};
  TRandom FSeeds{FBudget.Seed};
  TNoFitStore FStore;
  std::mutex FLock;
  TLayout FBest;
  TLayout FLatest;
  bool FIsBestNew = false;
};

}  // namespace

void ImproveLayout(const TProblem& problem, const TLayout& first, const TSearchBudget& budget,
                   const std::atomic<bool>& stopped, const std::function<void(const TLayout*)>& report) {
  TImprovement improvement(problem, first, budget, stopped, report);
  improvement.EmptySheets(kEmptyingShare);
  improvement.ShortenLastSheet();
  // Time is left only when the last sheet cannot be shorter with the pieces that it has.
  improvement.EmptySheets(1);
}

}  // namespace sheetnest
