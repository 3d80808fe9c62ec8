/*
 * Improves a layout by swapping its sheets for fuller or different ones, fed from a pool of loose
 * pieces. Threads run `Work`: each takes a proposal, lets its separator remove the overlap, and
 * hands the result to `Conclude`, which changes the shared targets and loose counts under `FLock`.
 * Whenever less area is loose than at the last record, the layout is reported; once nothing more
 * can be placed, the last sheet is taken apart and its pieces become the new loose ones.
 */
#include "platform/engine/search/sheet_emptying.h"

#include <algorithm>
#include <map>

namespace sheetnest {
namespace {

// The gain aimed at, as shares of the sheet's area, and how success and failure change it.
constexpr double kFirstAim = 0.02;
constexpr double kLeastAim = 0.001;
constexpr double kAimGrowth = 1.5;
constexpr double kAimDecay = 0.85;

}  // namespace

// What the layout left over is either loose from the start or set aside, to be added back in each
// report. In the second case the layout must have a sheet to take apart.
TSheetEmptying::TSheetEmptying(const TProblem& problem, const TLayout& layout, TStart start, TFound found)
    : FProblem(problem),
      FFound(std::move(found)),
      FLoose(layout.Left.size()),
      FSetAside(layout.Left),
      FByPriority(start == TStart::Leftovers) {
  for (const TSheet& sheet : layout.Sheets) {
    AddTarget(sheet, kFirstAim * problem.Stocks[sheet.Stock].Area, FTargets.size());
  }
  if (start == TStart::Leftovers) {
    std::swap(FLoose, FSetAside);
  } else {
    LoosenLastSheet();
  }
}

void TSheetEmptying::AddTarget(TSheet sheet, double aim, std::size_t position) {
  const auto equal = std::ranges::find_if(FTargets, [&](const auto& other) { return other->Sheet.HasLayoutOf(sheet); });
  // The target object stays the same, so attempts under way on it remain valid.
  if (equal != FTargets.end()) {
    (*equal)->Sheet.Repeats += sheet.Repeats;
    return;
  }
  const double free_area = FProblem.Stocks[sheet.Stock].Area - FProblem.AreaOf(sheet.Pieces);
  FTargets.insert(FTargets.begin() + static_cast<std::ptrdiff_t>(position),
                  std::make_shared<TTarget>(TTarget{std::move(sheet), free_area, aim}));
}

void TSheetEmptying::Loosen(const TSheet& sheet, int repeats) {
  // Negative repeats take pieces out of the loose ones. Two repeats of a stock with 3 copies free
  // 6 times what the sheet holds.
  const int copies = repeats * FProblem.Stocks[sheet.Stock].Copies;
  for (const TPiece& piece : sheet.Pieces) {
    FLoose[FProblem.Items[piece.Item].Demand] += copies * FProblem.Items[piece.Item].Count;
  }
  FAreaOverRecord += copies * FProblem.AreaOf(sheet.Pieces);
}

void TSheetEmptying::LoosenLastSheet() {
  Loosen(FTargets.back()->Sheet, 1);
  if (--FTargets.back()->Sheet.Repeats == 0) FTargets.pop_back();
  // The sheet's pieces are not held against the record, so from here on every gain in placed area
  // counts as a new one.
  FAreaOverRecord = 0;
  FByPriority = false;
}

int TSheetEmptying::AffordableRepeats(const TSheet& from, const TSheet& to) const {
  std::map<int, int> needs;
  for (const TPiece& piece : to.Pieces) needs[FProblem.Items[piece.Item].Demand] += FProblem.Items[piece.Item].Count;
  for (const TPiece& piece : from.Pieces) needs[FProblem.Items[piece.Item].Demand] -= FProblem.Items[piece.Item].Count;
  int repeats = from.Repeats;
  for (const auto& [demand, need] : needs) {
    // With 20 loose, 2 copies and 3 more needed on each, 20 / 2 / 3 allows 3 repeats.
    if (need > 0) repeats = std::min(repeats, FLoose[demand] / FProblem.Stocks[from.Stock].Copies / need);
  }
  return repeats;
}

void TSheetEmptying::Work(TSeparator& separator, TRandom& random, const std::function<bool()>& give_up) {
  while (!give_up()) {
    std::optional<TAttempt> attempt = Propose(random);
    if (!attempt) return;
    const TStock& stock = FProblem.Stocks[attempt->Sheet.Stock];
    // A target expires when another thread has replaced all its repeats, and the work on it can
    // stop.
    const auto is_in_vain = [&] { return attempt->Target.expired() || give_up(); };
    const double overlap = separator.Separate(stock, stock.Box, attempt->Sheet.Pieces, attempt->Patience, is_in_vain);
    Conclude(std::move(*attempt), overlap == 0);
  }
}

void TSheetEmptying::Conclude(TAttempt attempt, bool succeeded) {
  const std::scoped_lock lock(FLock);
  const std::shared_ptr<TTarget> target = attempt.Target.lock();
  if (!target) return;
  const double area = FProblem.Stocks[target->Sheet.Stock].Area;
  const bool gains = FProblem.AreaOf(attempt.Sheet.Pieces) > FProblem.AreaOf(target->Sheet.Pieces) + kCoincidence;
  // On a sheet of area 1000 an aim of 20 becomes 30 after success or 17 after failure, and never
  // falls below 1.
  if (gains) target->Aim = std::clamp(target->Aim * (succeeded ? kAimGrowth : kAimDecay), kLeastAim * area, area);
  if (!succeeded) ++target->Failures;
  // Another thread may have taken the loose pieces in the meantime.
  const int repeats = std::min(AffordableRepeats(target->Sheet, attempt.Sheet), gains ? target->Sheet.Repeats : 1);
  if (!succeeded || repeats == 0) return;

  // The two calls leave the net change: sheets of area 700 replaced by 750, twice with one copy,
  // add 1400 and take 1500, which puts the area 100 below the record.
  Loosen(target->Sheet, repeats);
  Loosen(attempt.Sheet, -repeats);
  const auto place = std::ranges::find(FTargets, target);
  const std::size_t position = place - FTargets.begin();
  target->Sheet.Repeats -= repeats;
  // `target` keeps the object alive for its aim below; it expires for other attempts when this
  // call ends.
  if (target->Sheet.Repeats == 0) FTargets.erase(place);
  attempt.Sheet.Repeats = repeats;
  // The new sheet takes the old one's place, which keeps the order by stock and the last sheet
  // last.
  AddTarget(std::move(attempt.Sheet), target->Aim, position);
  if (FAreaOverRecord < -kCoincidence) ReportRecord();
}

void TSheetEmptying::ReportRecord() {
  FAreaOverRecord = 0;
  TLayout state{.Left = FLoose};
  std::ranges::transform(state.Left, FSetAside, state.Left.begin(), std::plus<>());
  for (const auto& target : FTargets) state.Sheets.push_back(target->Sheet);
  const bool all_placed = !HasItemsFor(FProblem, FLoose);
  // This runs while `Conclude` holds the lock, so a slow receiver holds up the other threads.
  FFound(std::move(state), all_placed);
  if (all_placed) LoosenLastSheet();
}

}  // namespace sheetnest
