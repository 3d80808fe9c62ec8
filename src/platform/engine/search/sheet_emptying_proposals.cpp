#include <algorithm>

#include "platform/engine/search/sheet_emptying.h"

namespace sheetnest {
namespace {

constexpr int kLeastPatience = 60;
constexpr int kPatiencePerFailure = 6;
constexpr int kMostPatience = 1000;
constexpr int kMostTargetsDrawn = 400;
constexpr int kExchangesDrawn = 40;
constexpr int kModelsDrawn = 20;
constexpr int kMostOutgoing = 3;
/// How widely the gain of one exchange strays from the aim, as a natural logarithm.
constexpr double kAimSpread = 1.5;
/// On a sheet that takes nothing more, some exchanges gain nothing or lose a little, so that other pieces become loose.
constexpr int kFailuresBeforeSidestep = 10;
constexpr double kSidestepChance = 0.25;
/// How far behind the record they may fall, as a share of a sheet's area.
constexpr double kMostSetback = 0.03;

/// The indices of up to `count` pieces that lie near one another and so leave one opening, the highest first.
std::vector<int> DrawNeighbours(const std::vector<TPiece>& pieces, int count, TRandom& random) {
  constexpr std::size_t kNearestFew = 4;
  constexpr std::size_t kMostDraws = 50;
  const int first = random.Below(pieces.size());
  const auto distance = [&](int index) { return (pieces[index].Position - pieces[first].Position).MagSqr(); };
  std::vector<int> chosen(count, first);
  for (int i = 1; i < count; ++i) {
    for (std::size_t draw = 0; draw <= std::min(pieces.size() / kNearestFew, kMostDraws); ++draw) {
      const int other = random.Below(pieces.size());
      if (other != first && (chosen[i] == first || distance(other) < distance(chosen[i]))) chosen[i] = other;
    }
  }
  std::ranges::sort(chosen, std::greater<>());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  return chosen;
}

}  // namespace

std::optional<TSheetEmptying::TAttempt> TSheetEmptying::Propose(TRandom& random) {
  const std::scoped_lock lock(FLock);
  for (int draw = 0; draw < kMostTargetsDrawn && !FTargets.empty(); ++draw) {
    const std::shared_ptr<TTarget>& target = random.Pick(FTargets);
    std::optional<TSheet> sheet = CopyOfFullerSheet(*target, random);
    if (!sheet)
      sheet = Exchanged(*target, draw >= kExchangesDrawn || target->Failures >= kFailuresBeforeSidestep, random);
    const int patience = std::min(kLeastPatience + kPatiencePerFailure * target->Failures, kMostPatience);
    if (sheet) return TAttempt{target, std::move(*sheet), patience};
  }
  return std::nullopt;
}

/// What has been found for one sheet need not be searched for again on the next.
std::optional<TSheet> TSheetEmptying::CopyOfFullerSheet(const TTarget& target, TRandom& random) const {
  for (int draw = 0; draw < kModelsDrawn && !FByPriority; ++draw) {
    const TTarget& model = *random.Pick(FTargets);
    const bool is_fuller = model.Sheet.Stock == target.Sheet.Stock && model.FreeArea < target.FreeArea - kCoincidence;
    if (is_fuller && AffordableRepeats(target.Sheet, model.Sheet) > 0) return model.Sheet;
  }
  return std::nullopt;
}

/// The incoming piece takes the place of the largest outgoing one.
std::optional<TSheet> TSheetEmptying::Exchanged(const TTarget& target, bool is_stuck, TRandom& random) const {
  const bool sidestep = is_stuck && random.Unit() < kSidestepChance;
  const std::optional<TExchange> exchange = ChooseExchange(target, sidestep, random);
  if (!exchange) return std::nullopt;
  TSheet sheet = target.Sheet;
  std::vector<TPiece>& pieces = sheet.Pieces;
  TPiece piece{exchange->Incoming, random.Pick(FProblem.Items[exchange->Incoming].Poses), random.Pick(pieces).Position};
  double largest = 0;
  for (const int index : exchange->Outgoing) {
    if (FProblem.AreaOf(pieces[index].Item) > largest) piece.Position = pieces[index].Position;
    largest = std::max(largest, FProblem.AreaOf(pieces[index].Item));
    pieces.erase(pieces.begin() + index);
  }
  pieces.push_back(piece);
  return sheet;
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

std::optional<TSheetEmptying::TExchange> TSheetEmptying::ChooseExchange(const TTarget& target, bool sidestep,
                                                                        TRandom& random) const {
  const std::vector<int> loose = LooseItems(FProblem.Stocks[target.Sheet.Stock]);

  const double aim = target.Aim * std::exp(random.Between(-kAimSpread, kAimSpread));
  const auto miss = [&](const TExchange& exchange) {
    return sidestep ? -exchange.Gain : std::max(exchange.Gain / aim, aim / exchange.Gain);
  };
  std::optional<TExchange> best;
  for (int draw = 0; draw < kExchangesDrawn && !loose.empty(); ++draw) {
    std::optional<TExchange> exchange = DrawExchange(target, random.Pick(loose), random);
    if (!exchange || sidestep != (exchange->Gain <= kCoincidence)) continue;

    if (!best || miss(*exchange) < miss(*best)) best = std::move(exchange);
  }
  return best;
}

/// Nothing when what is drawn cannot succeed, is not allowed, or is too great a setback.
std::optional<TSheetEmptying::TExchange> TSheetEmptying::DrawExchange(const TTarget& target, int incoming,
                                                                      TRandom& random) const {
  const int outgoing_count = random.Below(kMostOutgoing + 1);
  TExchange exchange{incoming, DrawNeighbours(target.Sheet.Pieces, outgoing_count, random), FProblem.AreaOf(incoming)};
  const TItem& wanted = FProblem.Items[incoming];
  for (const int index : exchange.Outgoing) {
    const TItem& item = FProblem.Items[target.Sheet.Pieces[index].Item];
    const bool outranks = FProblem.Demands[item.Demand].Priority > FProblem.Demands[wanted.Demand].Priority;
    const bool changes_nothing = item.Demand == wanted.Demand && item.Count == wanted.Count;
    // A co-edge block gives way only to a larger one, or the common cuts would be traded for area bit by bit.
    const bool breaks_block = item.Count > 1 && item.Count >= wanted.Count;
    if ((FByPriority && outranks) || changes_nothing || breaks_block) return std::nullopt;
    exchange.Gain -= FProblem.AreaOf(target.Sheet.Pieces[index].Item);
  }
  const TStock& stock = FProblem.Stocks[target.Sheet.Stock];
  const bool falls_behind =
      exchange.Gain < 0 && FAreaOverRecord - exchange.Gain * stock.Copies > kMostSetback * stock.Area;
  if (falls_behind || exchange.Gain > target.FreeArea + kCoincidence) return std::nullopt;
  return exchange;
}

}  // namespace sheetnest
