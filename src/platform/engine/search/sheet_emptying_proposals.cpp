#include <algorithm>

#include "platform/engine/search/sheet_emptying.h"

namespace sheetnest {
namespace {

constexpr int kLeastPatience = 40;
constexpr int kPatiencePerFailure = 4;
constexpr int kMostPatience = 1000;
constexpr int kExchangesDrawn = 40;
constexpr int kModelsDrawn = 20;
constexpr int kMostOutgoing = 3;
/// How widely the gain of one exchange strays from the aim, as a natural logarithm.
constexpr double kAimSpread = 1.5;
/// Some exchanges gain nothing or lose a little, so that other pieces become loose, which may fit where these do not.
constexpr double kSidestepChance = 0.25;
/// How far behind the record they may fall, as a share of a sheet's area.
constexpr double kMostSetback = 0.03;

}  // namespace

std::optional<TSheetEmptying::TAttempt> TSheetEmptying::Propose(TRandom& random) {
  const std::scoped_lock lock(FLock);
  for (std::size_t draw = 0; draw < kExchangesDrawn * FTargets.size(); ++draw) {
    const TTarget& target = random.Pick(FTargets);
    std::optional<TSheet> sheet = CopyOfFullerSheet(target, random);
    if (!sheet) sheet = Exchanged(target, random);
    const int patience = std::min(kLeastPatience + kPatiencePerFailure * target.Failures, kMostPatience);
    if (sheet) return TAttempt{target.Id, std::move(*sheet), patience};
  }
  return std::nullopt;
}

/// What has been found for one sheet need not be searched for again on the next.
std::optional<TSheet> TSheetEmptying::CopyOfFullerSheet(const TTarget& target, TRandom& random) const {
  for (int draw = 0; draw < kModelsDrawn && !FByPriority; ++draw) {
    const TTarget& model = random.Pick(FTargets);
    const bool is_fuller = model.Sheet.Stock == target.Sheet.Stock && model.FreeArea < target.FreeArea - kCoincidence;
    if (is_fuller && AffordableRepeats(target.Sheet, model.Sheet) > 0) return model.Sheet;
  }
  return std::nullopt;
}

/// The incoming piece takes the place of the largest outgoing one.
std::optional<TSheet> TSheetEmptying::Exchanged(const TTarget& target, TRandom& random) const {
  const std::optional<TExchange> exchange = ChooseExchange(target, random);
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

std::optional<TSheetEmptying::TExchange> TSheetEmptying::ChooseExchange(const TTarget& target, TRandom& random) const {
  const std::vector<int> loose = LooseItems(FProblem.Stocks[target.Sheet.Stock]);
  const bool sidestep = random.Unit() < kSidestepChance;
  const double aim = target.Aim * std::exp(random.Between(-kAimSpread, kAimSpread));
  const auto miss = [aim](const TExchange& exchange) { return std::max(exchange.Gain / aim, aim / exchange.Gain); };
  std::optional<TExchange> best;
  for (int draw = 0; draw < kExchangesDrawn && !loose.empty(); ++draw) {
    std::optional<TExchange> exchange = DrawExchange(target, random.Pick(loose), random);
    if (!exchange || sidestep != (exchange->Gain <= kCoincidence)) continue;
    if (sidestep) return exchange;
    if (!best || miss(*exchange) < miss(*best)) best = std::move(exchange);
  }
  return best;
}

/// Nothing when what is drawn cannot succeed, is not allowed, or is too great a setback.
std::optional<TSheetEmptying::TExchange> TSheetEmptying::DrawExchange(const TTarget& target, int incoming,
                                                                      TRandom& random) const {
  TExchange exchange{incoming, std::vector<int>(random.Below(kMostOutgoing + 1)), FProblem.AreaOf(incoming)};
  std::vector<int>& outgoing = exchange.Outgoing;
  for (int& index : outgoing) index = random.Below(target.Sheet.Pieces.size());
  std::ranges::sort(outgoing, std::greater<>());
  outgoing.erase(std::unique(outgoing.begin(), outgoing.end()), outgoing.end());

  const TItem& wanted = FProblem.Items[incoming];
  for (const int index : outgoing) {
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
