#include "platform/engine/search/sheet_emptying.h"

#include <algorithm>

#include "platform/engine/search/first_layout.h"

namespace sheetnest {
namespace {

constexpr int kExchangePatience = 60;
constexpr int kProposalsDrawn = 40;
constexpr int kMostOutgoing = 3;
// The gain aimed at, as shares of the sheet's area, and how success and failure change it.
constexpr double kFirstGain = 0.02;
constexpr double kLeastGain = 0.001;
constexpr double kGainGrowth = 1.5;
constexpr double kGainDecay = 0.85;
/// How widely the gain of one exchange strays from the aim, as a natural logarithm.
constexpr double kGainSpread = 1.5;

bool HasLoosePieces(const TProblem& problem, const std::vector<int>& loose) {
  return std::ranges::any_of(problem.Items, [&](const TItem& item) { return loose[item.Demand] >= item.Count; });
}

}  // namespace

TSheetEmptying::TSheetEmptying(const TProblem& problem, const TLayout& layout, TFound found)
    : FProblem(problem), FFound(std::move(found)), FLoose(layout.Left), FIsStockShort(HasLoosePieces(problem, FLoose)) {
  for (const TSheet& sheet : layout.Sheets)
    AddTarget(sheet, kFirstGain * problem.Stocks[sheet.Stock].Area, FTargets.size());
  if (!FIsStockShort) LoosenLastSheet();
}

void TSheetEmptying::AddTarget(TSheet sheet, double gain, std::size_t position) {
  const double free_area = FProblem.Stocks[sheet.Stock].Area - FProblem.AreaOf(sheet.Pieces);
  FTargets.insert(FTargets.begin() + static_cast<std::ptrdiff_t>(position),
                  {++FLastId, std::move(sheet), free_area, gain});
}

void TSheetEmptying::Shift(int item, int copies) {
  FLoose[FProblem.Items[item].Demand] += copies * FProblem.Items[item].Count;
}

void TSheetEmptying::LoosenLastSheet() {
  TSheet& last = FTargets.back().Sheet;
  for (const TPiece& piece : last.Pieces) Shift(piece.Item, FProblem.Stocks[last.Stock].Copies);
  if (--last.Repeats == 0) FTargets.pop_back();
  FIsStockShort = false;
}

void TSheetEmptying::Work(TNoFitLookup& lookup, TSeparator& separator, TRandom& random,
                          const std::function<bool()>& give_up, const std::atomic<bool>& stopped) {
  while (!give_up()) {
    std::optional<TExchange> exchange = Propose(random);
    if (!exchange) return;
    const TStock& stock = FProblem.Stocks[exchange->Sheet.Stock];
    const bool succeeded =
        separator.Separate(stock, stock.Box, exchange->Sheet.Pieces, kExchangePatience, give_up) == 0;
    if (const std::optional<TLayout> state = Conclude(*exchange, succeeded)) {
      const TLayout layout = CompleteLayout(lookup, *state, false, stopped);
      const std::scoped_lock lock(FLock);
      FFound(layout);
    }
  }
}

std::vector<int> TSheetEmptying::LooseItems(const TStock& stock) const {
  const auto fits = [&](int pose) { return PositionRange(FProblem.Poses[pose].Box, stock.Box).IsValid(); };
  std::vector<int> items;
  for (int i = 0; i < std::ssize(FProblem.Items); ++i) {
    const TItem& item = FProblem.Items[i];
    if (FLoose[item.Demand] / stock.Copies >= item.Count && std::ranges::any_of(item.Poses, fits)) items.push_back(i);
  }
  return items;
}

/// How far the exchange is from the gain aimed at; nothing for one that is no progress or cannot succeed.
std::optional<double> TSheetEmptying::Unfitness(const TTarget& target, int incoming,
                                                const std::vector<int>& outgoing) const {
  const auto priority_of = [&](int item) {
    return FIsStockShort ? FProblem.Demands[FProblem.Items[item].Demand].Priority : 0;
  };
  double gain = FProblem.AreaOf(incoming);
  double ranked_gain = gain;
  for (const int index : outgoing) {
    const int item = target.Sheet.Pieces[index].Item;
    if (priority_of(item) > priority_of(incoming)) return std::nullopt;
    gain -= FProblem.AreaOf(item);
    if (priority_of(item) == priority_of(incoming)) ranked_gain -= FProblem.AreaOf(item);
  }
  if (ranked_gain <= kCoincidence || gain > target.FreeArea + kCoincidence) return std::nullopt;
  return std::log(std::max(gain, kCoincidence) / target.Gain);
}

std::optional<TSheetEmptying::TExchange> TSheetEmptying::Propose(TRandom& random) {
  const std::scoped_lock lock(FLock);
  for (std::size_t attempt = 0; attempt < kProposalsDrawn * FTargets.size(); ++attempt) {
    const TTarget& target = random.Pick(FTargets);
    const std::vector<int> loose = LooseItems(FProblem.Stocks[target.Sheet.Stock]);
    const double aim = random.Between(-kGainSpread, kGainSpread);
    std::optional<TExchange> best;
    double least = 0;
    for (int draw = 0; draw < kProposalsDrawn && !loose.empty(); ++draw) {
      std::vector<int> outgoing(random.Below(kMostOutgoing + 1));
      for (int& index : outgoing) index = random.Below(target.Sheet.Pieces.size());
      std::ranges::sort(outgoing, std::greater<>());
      outgoing.erase(std::unique(outgoing.begin(), outgoing.end()), outgoing.end());
      const int incoming = random.Pick(loose);
      const std::optional<double> unfitness = Unfitness(target, incoming, outgoing);
      if (!unfitness || (best && std::abs(*unfitness - aim) >= least)) continue;
      least = std::abs(*unfitness - aim);
      best = {target.Id, {}, incoming, outgoing};
    }
    if (!best) continue;

    best->Sheet = target.Sheet;
    std::vector<TPiece>& pieces = best->Sheet.Pieces;
    TPiece piece{best->Incoming, random.Pick(FProblem.Items[best->Incoming].Poses), random.Pick(pieces).Position};
    double largest = 0;
    for (int& outgoing : best->Outgoing) {
      const TPiece leaving = pieces[outgoing];
      if (FProblem.AreaOf(leaving.Item) > largest) piece.Position = leaving.Position;
      largest = std::max(largest, FProblem.AreaOf(leaving.Item));
      pieces.erase(pieces.begin() + outgoing);
      outgoing = leaving.Item;
    }
    pieces.push_back(piece);
    return best;
  }
  return std::nullopt;
}

std::optional<TLayout> TSheetEmptying::Conclude(const TExchange& exchange, bool succeeded) {
  const std::scoped_lock lock(FLock);
  const auto target = std::ranges::find(FTargets, exchange.SheetId, &TTarget::Id);
  if (target == FTargets.end()) return std::nullopt;
  const TStock& stock = FProblem.Stocks[target->Sheet.Stock];
  const double gain =
      std::clamp(target->Gain * (succeeded ? kGainGrowth : kGainDecay), kLeastGain * stock.Area, stock.Area);
  target->Gain = gain;
  const TItem& incoming = FProblem.Items[exchange.Incoming];
  TSheet changed = exchange.Sheet;
  changed.Repeats = std::min(target->Sheet.Repeats, FLoose[incoming.Demand] / stock.Copies / incoming.Count);
  if (!succeeded || changed.Repeats == 0) return std::nullopt;

  Shift(exchange.Incoming, -changed.Repeats * stock.Copies);
  for (const int item : exchange.Outgoing) Shift(item, changed.Repeats * stock.Copies);
  const std::size_t position = target - FTargets.begin();
  if ((target->Sheet.Repeats -= changed.Repeats) == 0) FTargets.erase(target);
  AddTarget(std::move(changed), gain, position);

  TLayout state{.Left = FLoose};
  for (const TTarget& entry : FTargets) state.Sheets.push_back(entry.Sheet);
  if (!HasLoosePieces(FProblem, FLoose)) LoosenLastSheet();
  return state;
}

}  // namespace sheetnest
