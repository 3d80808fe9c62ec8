#include "platform/engine/search/sheet_emptying.h"

#include <algorithm>

#include "platform/engine/search/first_layout.h"

namespace sheetnest {
namespace {

constexpr int kExchangePatience = 60;
constexpr int kExchangesDrawn = 40;
constexpr int kMostOutgoing = 3;
// The gain aimed at, as shares of the sheet's area, and how success and failure change it.
constexpr double kFirstAim = 0.02;
constexpr double kLeastAim = 0.001;
constexpr double kAimGrowth = 1.5;
constexpr double kAimDecay = 0.85;
/// How widely the gain of one exchange strays from the aim, as a natural logarithm.
constexpr double kAimSpread = 1.5;
/// Some exchanges gain nothing or lose a little, so that other pieces become loose, which may fit where these do not.
constexpr double kSidestepChance = 0.25;
/// How far behind the record they may fall, as a share of a sheet's area.
constexpr double kMostSetback = 0.03;

}  // namespace

TSheetEmptying::TSheetEmptying(const TProblem& problem, const TLayout& layout, TFound found)
    : FProblem(problem), FFound(std::move(found)), FLoose(layout.Left), FIsStockShort(HasLoosePieces()) {
  for (const TSheet& sheet : layout.Sheets) {
    AddTarget(sheet, kFirstAim * problem.Stocks[sheet.Stock].Area, FTargets.size());
  }
  if (!FIsStockShort) LoosenLastSheet();
}

void TSheetEmptying::AddTarget(TSheet sheet, double aim, std::size_t position) {
  const double free_area = FProblem.Stocks[sheet.Stock].Area - FProblem.AreaOf(sheet.Pieces);
  FTargets.insert(FTargets.begin() + static_cast<std::ptrdiff_t>(position),
                  {++FLastId, std::move(sheet), free_area, aim});
}

void TSheetEmptying::Loosen(int item, int copies) {
  FLoose[FProblem.Items[item].Demand] += copies * FProblem.Items[item].Count;
  FAreaOverRecord += copies * FProblem.AreaOf(item);
}

void TSheetEmptying::LoosenLastSheet() {
  TSheet& last = FTargets.back().Sheet;
  for (const TPiece& piece : last.Pieces) Loosen(piece.Item, FProblem.Stocks[last.Stock].Copies);
  if (--last.Repeats == 0) FTargets.pop_back();
  FAreaOverRecord = 0;
  FIsStockShort = false;
}

bool TSheetEmptying::HasLoosePieces() const {
  return std::ranges::any_of(FProblem.Items, [&](const TItem& item) { return FLoose[item.Demand] >= item.Count; });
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

void TSheetEmptying::Work(TNoFitLookup& lookup, TSeparator& separator, TRandom& random,
                          const std::function<bool()>& give_up, const std::atomic<bool>& stopped) {
  while (!give_up()) {
    std::optional<TAttempt> attempt = Propose(random);
    if (!attempt) return;
    const TStock& stock = FProblem.Stocks[attempt->Target.Sheet.Stock];
    const bool succeeded = separator.Separate(stock, stock.Box, attempt->Pieces, kExchangePatience, give_up) == 0;

    std::unique_lock lock(FLock);
    const std::optional<TLayout> record = Conclude(*attempt, succeeded);
    if (!record) continue;
    const int serial = FLastId;
    lock.unlock();
    const TLayout layout = CompleteLayout(lookup, *record, false, stopped);
    lock.lock();
    if (serial > FLastReported) FFound(layout);
    FLastReported = std::max(FLastReported, serial);
  }
}

std::optional<TSheetEmptying::TAttempt> TSheetEmptying::Propose(TRandom& random) {
  const std::scoped_lock lock(FLock);
  for (std::size_t draw = 0; draw < kExchangesDrawn * FTargets.size(); ++draw) {
    const TTarget& target = random.Pick(FTargets);
    const std::optional<TExchange> exchange = ChooseExchange(target, random);
    if (!exchange) continue;

    std::vector<TPiece> pieces = target.Sheet.Pieces;
    TPiece piece{exchange->Incoming, random.Pick(FProblem.Items[exchange->Incoming].Poses),
                 random.Pick(pieces).Position};
    double largest = 0;
    for (const int index : exchange->Outgoing) {
      if (FProblem.AreaOf(pieces[index].Item) > largest) piece.Position = pieces[index].Position;
      largest = std::max(largest, FProblem.AreaOf(pieces[index].Item));
      pieces.erase(pieces.begin() + index);
    }
    pieces.push_back(piece);
    return TAttempt{target, *exchange, std::move(pieces)};
  }
  return std::nullopt;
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

/// Nothing when what is drawn cannot succeed, changes nothing, or is too great a setback.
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
    // A co-edge block never gives way to fewer of the same parts.
    if ((FIsStockShort && outranks) || (item.Demand == wanted.Demand && item.Count >= wanted.Count))
      return std::nullopt;
    exchange.Gain -= FProblem.AreaOf(target.Sheet.Pieces[index].Item);
  }
  const TStock& stock = FProblem.Stocks[target.Sheet.Stock];
  const bool falls_behind =
      exchange.Gain < 0 && FAreaOverRecord - exchange.Gain * stock.Copies > kMostSetback * stock.Area;
  if (falls_behind || exchange.Gain > target.FreeArea + kCoincidence) return std::nullopt;
  return exchange;
}

std::optional<TLayout> TSheetEmptying::Conclude(const TAttempt& attempt, bool succeeded) {
  const auto target = std::ranges::find(FTargets, attempt.Target.Id, &TTarget::Id);
  if (target == FTargets.end()) return std::nullopt;
  const TStock& stock = FProblem.Stocks[target->Sheet.Stock];
  const TExchange& exchange = attempt.Exchange;
  const bool gains = exchange.Gain > kCoincidence;
  if (gains)
    target->Aim = std::clamp(target->Aim * (succeeded ? kAimGrowth : kAimDecay), kLeastAim * stock.Area, stock.Area);
  const TItem& incoming = FProblem.Items[exchange.Incoming];
  const int repeats =
      std::min(gains ? target->Sheet.Repeats : 1, FLoose[incoming.Demand] / stock.Copies / incoming.Count);
  if (!succeeded || repeats == 0) return std::nullopt;

  Loosen(exchange.Incoming, -repeats * stock.Copies);
  for (const int index : exchange.Outgoing) Loosen(target->Sheet.Pieces[index].Item, repeats * stock.Copies);
  const std::size_t position = target - FTargets.begin();
  const double aim = target->Aim;
  if ((target->Sheet.Repeats -= repeats) == 0) FTargets.erase(target);
  AddTarget({attempt.Target.Sheet.Stock, repeats, attempt.Pieces}, aim, position);
  if (FAreaOverRecord > -kCoincidence) return std::nullopt;

  FAreaOverRecord = 0;
  TLayout record{.Left = FLoose};
  for (const TTarget& entry : FTargets) record.Sheets.push_back(entry.Sheet);
  if (!HasLoosePieces()) LoosenLastSheet();
  return record;
}

}  // namespace sheetnest
