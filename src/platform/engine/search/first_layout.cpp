/*
 * Fills sheets greedily: items go by falling bulk, or by priority and then bulk, and one that
 * finds room is laid again and again before the next. `Complete` takes the stocks in turn and has
 * a `TLayoutBuilder` fill a sheet, repeat it while the amounts last and subtract its parts from
 * `layout.Left`. A team tries several items at once, but only the first find of a batch is laid,
 * so the order of laying stays that of trying them singly. `MakeFirstLayout` prepares the outlines
 * before any laying starts.
 */
#include "platform/engine/search/first_layout.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace sheetnest {
namespace {

/// Of more poses than this, only an even choice is tried.
constexpr std::size_t kMostPoses = 8;
/// After so many demands in a row have found no room on a sheet, only clearly smaller ones are tried on it.
constexpr int kPatience = 30;
constexpr double kClearlySmaller = 0.85;
constexpr std::size_t kBatchPerThread = 1;

// Drops the poses with no valid position on the stock, then spreads the choice over the rest: of
// 20 it takes those at 0, 2, 5, 7, 10, 12, 15 and 17. The list is empty when no pose fits.
std::vector<int> PosesToTry(const TProblem& problem, const TItem& item, const TStock& stock) {
  std::vector<int> fitting = item.Poses;
  std::erase_if(fitting, [&](int pose) { return !PositionRange(problem.Poses[pose].Box, stock.Box).IsValid(); });
  if (fitting.size() <= kMostPoses) return fitting;
  std::vector<int> chosen;
  for (std::size_t i = 0; i < kMostPoses; ++i) chosen.push_back(fitting[i * fitting.size() / kMostPoses]);
  return chosen;
}

/// What counts is the room that a part takes, which for a frame or a bracket is more than its area.
std::vector<double> Bulks(const TProblem& problem) {
  // Infinity stays for a demand without an item of a single part. It sorts first, and
  // `ExpectedLength` leaves it out of its sum.
  std::vector<double> bulks(problem.Demands.size(), std::numeric_limits<double>::infinity());
  for (const TItem& item : problem.Items) {
    for (const int pose : item.Poses) {
      // The tightest pose decides: boxes of 40 and 30 give a bulk of 30.
      if (item.Count == 1) bulks[item.Demand] = std::min(bulks[item.Demand], problem.Poses[pose].Box.AreaAbs());
    }
  }
  return bulks;
}

using TLaidCount = std::function<void(int parts)>;

class TLayoutBuilder {
 public:
  TLayoutBuilder(TNoFitLookup& lookup, bool by_priority, const std::function<bool()>& stopped, TLookupTeam* team,
                 TLaidCount laid)
      : FLookup(lookup),
        FProblem(lookup.Problem()),
        FStopped(stopped),
        FTeam(team),
        FLaid(std::move(laid)),
        FBulks(Bulks(FProblem)) {
    FOrder.resize(FProblem.Items.size());
    std::iota(FOrder.begin(), FOrder.end(), 0);
    // Without `by_priority` the first half of the pair is 0 throughout, so bulk alone decides.
    // Ties keep the order of the problem's items, which keeps the result repeatable.
    std::ranges::stable_sort(FOrder, std::greater<>(), [&](int item) {
      const int demand = FProblem.Items[item].Demand;
      return std::pair(by_priority ? FProblem.Demands[demand].Priority : 0, FBulks[demand]);
    });
  }

  // Adds sheets of one stock until its count is used up, a fresh sheet takes nothing or the work
  // is stopped. Sheets of it that the layout already has count against it.
  void UseStock(int stock, TLayout& layout) {
    int available = FProblem.Stocks[stock].Count;
    for (const TSheet& sheet : layout.Sheets) available -= sheet.Stock == stock ? sheet.Repeats : 0;
    while (available > 0 && !FStopped()) {
      std::vector<int> left = layout.Left;
      // `FillSheet` lowers `left`, so its difference from `layout.Left` is what one sheet uses.
      // The repeats start at all that is available and are cut below.
      TSheet sheet{stock, available, FillSheet(FProblem.Stocks[stock], left)};
      if (sheet.Pieces.empty()) return;
      // While the amounts last, filling another sheet would only give the same again.
      for (std::size_t i = 0; i < left.size(); ++i) {
        // With 10 left and 3 on a sheet it repeats 3 times, and the last 1 waits for the next
        // round. Demands not on the sheet are passed over, as they would divide by zero.
        if (left[i] < layout.Left[i])
          sheet.Repeats = std::min(sheet.Repeats, layout.Left[i] / (layout.Left[i] - left[i]));
      }
      int on_each = 0;
      for (std::size_t i = 0; i < left.size(); ++i) {
        // This has to read `layout.Left[i]` before the next line lowers it.
        on_each += layout.Left[i] - left[i];
        layout.Left[i] -= sheet.Repeats * (layout.Left[i] - left[i]);
      }
      // Filling the sheet counted its parts once.
      if (FLaid && sheet.Repeats > 1) FLaid((sheet.Repeats - 1) * on_each);
      available -= sheet.Repeats;
      layout.Sheets.push_back(std::move(sheet));
    }
  }

 private:
  // Twice the length that the boxes of the remaining parts would take if they filled the height of
  // the sheet: a bulk of 6 at height 3 gives 4.
  [[nodiscard]] double ExpectedLength(const TStock& stock, const std::vector<int>& left) const {
    double bulk = 0;
    for (std::size_t i = 0; i < left.size(); ++i) bulk += std::isfinite(FBulks[i]) ? left[i] * FBulks[i] : 0;
    return 2 * bulk / stock.ToFlow(stock.Box).Height();
  }

  std::vector<TPiece> FillSheet(const TStock& stock, std::vector<int>& left) {
    TSheetFiller filler(FLookup, stock, ExpectedLength(stock, left), FTeam);
    std::vector<TPiece> pieces;
    double room = stock.Area * (1 + kCoincidence);
    double largest = std::numeric_limits<double>::infinity();
    int misses = 0;
    const auto is_worth_trying = [&](int index) {
      const TItem& item = FProblem.Items[index];
      // Whole division keeps `left` from falling below zero: with 7 left on a stock of 2 copies,
      // an item of 3 passes and uses 6, while one of 4 does not.
      return left[item.Demand] / stock.Copies >= item.Count && FProblem.AreaOf(index) <= room && !FStopped();
    };
    // Neither test turns true again once it is false, so an item passed over once is passed over for good.
    const auto is_candidate = [&](int index) {
      return is_worth_trying(index) && FBulks[FProblem.Items[index].Demand] <= largest;
    };
    const auto count = [&](const TPiece& piece) {
      const TItem& item = FProblem.Items[piece.Item];
      pieces.push_back(piece);
      left[item.Demand] -= item.Count * stock.Copies;
      room -= FProblem.AreaOf(piece.Item);
      if (FLaid) FLaid(item.Count * stock.Copies);
    };

    // The batch doubles while nothing is found, up to `MostInBatch`, and drops back to one after a
    // find, because a find wastes the trials behind it.
    std::size_t batch_size = 1;
    for (std::size_t next = 0; next < FOrder.size();) {
      const TBatch batch = NextBatch(next, batch_size, stock, is_candidate);
      if (batch.Places.empty()) break;
      const std::vector<std::optional<TPiece>> found = filler.Try(batch.Trials);
      next = batch.Places.back() + 1;
      batch_size = std::min(2 * batch_size, MostInBatch());
      for (std::size_t i = 0; i < batch.Places.size(); ++i) {
        const int index = FOrder[batch.Places[i]];
        const TItem& item = FProblem.Items[index];
        // A miss before it may have ruled it out since.
        if (!is_candidate(index)) continue;
        // Only single parts count as misses, and none does on a bare sheet. If the 30th in a row
        // has a bulk of 200, `largest` drops to 170, and further misses lower it again. A find
        // resets the count but does not raise `largest`.
        if (!found[i]) {
          if (item.Count == 1 && !pieces.empty() && ++misses >= kPatience)
            largest = kClearlySmaller * FBulks[item.Demand];
          continue;
        }
        filler.Add(*found[i]);
        count(*found[i]);
        // More of the same item follow while they find room. This asks `is_worth_trying` alone, so
        // `largest` does not end the run.
        for (std::optional<TPiece> piece;
             is_worth_trying(index) && (piece = filler.Lay(index, batch.Trials[i].Poses));) {
          count(*piece);
        }
        misses = 0;
        // What was tried after it met the sheet as it was before.
        next = batch.Places[i] + 1;
        batch_size = 1;
        break;
      }
      filler.ForgetProbes();
    }
    return pieces;
  }

  // Entry i of both lists, and of what `Try` answers, belongs to the same item.
  struct TBatch {
    std::vector<std::size_t> Places;  ///< In `FOrder`.
    std::vector<TSheetFiller::TTrial> Trials;
  };

  /// Up to `size` of the next items that may be laid, whose poses differ.
  template <class IsCandidate>
  TBatch NextBatch(std::size_t next, std::size_t size, const TStock& stock, const IsCandidate& is_candidate) const {
    TBatch batch;
    std::unordered_set<int> poses;
    for (std::size_t place = next; place < FOrder.size() && batch.Places.size() < size; ++place) {
      const int index = FOrder[place];
      if (!is_candidate(index)) continue;
      std::vector<int> tried = PosesToTry(FProblem, FProblem.Items[index], stock);
      // Ending the batch here, rather than skipping the item, leaves it to open the next one, so
      // no item is overtaken.
      if (std::ranges::any_of(tried, [&](int pose) { return poses.contains(pose); })) break;
      poses.insert(tried.begin(), tried.end());
      batch.Places.push_back(place);
      batch.Trials.push_back({index, std::move(tried)});
    }
    return batch;
  }

  /// Items tried at once: enough to keep the threads busy while most find no room.
  [[nodiscard]] std::size_t MostInBatch() const { return FTeam ? kBatchPerThread * FTeam->Size() : 1; }

  TNoFitLookup& FLookup;
  const TProblem& FProblem;
  // Held by reference, so the caller's function must outlive the builder.
  const std::function<bool()>& FStopped;
  TLookupTeam* FTeam;
  // Empty when nobody counts the parts.
  TLaidCount FLaid;
  std::vector<double> FBulks;
  std::vector<int> FOrder;
};

TLayout Complete(TNoFitLookup& lookup, TLayout layout, bool by_priority, const std::function<bool()>& stopped,
                 TLookupTeam* team, const TLaidCount& laid) {
  TLayoutBuilder builder(lookup, by_priority, stopped, team, laid);
  for (int stock = 0; stock < std::ssize(lookup.Problem().Stocks); ++stock) {
    if (!HasItemsFor(lookup.Problem(), layout.Left)) break;
    builder.UseStock(stock, layout);
  }
  // New sheets were appended behind those that the layout came with, perhaps of later stocks.
  // Sheets of one stock keep their order.
  std::ranges::stable_sort(layout.Sheets, {}, &TSheet::Stock);
  return layout;
}

// Lays by bulk alone first. A second pass by priority runs only when items are still left and the
// priorities differ, and it replaces the first only if `IsBetter` prefers it.
TLayout LayEverything(TNoFitStore& store, TLookupTeam& team, const std::function<bool()>& stopped,
                      const TFirstLayoutProgress& progress) {
  const TProblem& problem = store.Problem();
  TNoFitLookup lookup(store);
  TLayout empty;
  int total = 0;
  for (const TDemand& demand : problem.Demands) {
    empty.Left.push_back(demand.Amount);
    total += demand.Amount;
  }
  int laid = 0;
  const auto count = [&](int parts) {
    if (progress) progress(TFirstLayoutStage::Laying, std::min(laid += parts, total), total);
  };
  TLayout layout = Complete(lookup, empty, false, stopped, &team, count);

  // Comparing neighbours is enough: when no two of them differ, all the priorities are equal.
  const auto differ = [](const TDemand& a, const TDemand& b) { return a.Priority != b.Priority; };
  if (HasItemsFor(problem, layout.Left) &&
      std::ranges::adjacent_find(problem.Demands, differ) != problem.Demands.end()) {
    // The second pass starts from the empty layout too, so its progress counts from zero again.
    laid = 0;
    TLayout ranked = Complete(lookup, empty, true, stopped, &team, count);
    if (IsBetter(problem, ranked, layout)) return ranked;
  }
  return layout;
}

}  // namespace

TLayout CompleteLayout(TNoFitLookup& lookup, TLayout layout, bool by_priority, const std::function<bool()>& stopped,
                       TLookupTeam* team) {
  return Complete(lookup, std::move(layout), by_priority, stopped, team, {});
}

TLayout MakeFirstLayout(TNoFitStore& store, int threads, const std::function<bool()>& stopped,
                        const TFirstLayoutProgress& progress) {
  // Declared before the team that uses it, so that it is destroyed after it.
  TWorkerPool pool(threads);
  store.PrepareOutlines(
      pool,
      [&](int done, int total) {
        if (progress) progress(TFirstLayoutStage::Outlines, done, total);
      },
      stopped);
  TLookupTeam team(store, pool);
  return LayEverything(store, team, stopped, progress);
}

}  // namespace sheetnest
