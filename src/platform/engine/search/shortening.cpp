#include "platform/engine/search/shortening.h"

#include <algorithm>

namespace sheetnest {
namespace {

/// The share of the time for finding a good arrangement; the rest goes to pressing it together.
constexpr double kExploringShare = 0.85;
constexpr double kFirstCut = 0.01;
constexpr double kLastCut = 0.003;
constexpr int kExploringPatience = 200;
constexpr double kFirstTighteningCut = 0.002;
constexpr double kLastTighteningCut = 0.00005;
constexpr int kTighteningPatience = 100;
/// On a sheet of more pieces the cuts are thinner, or they would take out whole pieces.
constexpr double kManyPieces = 100;
constexpr double kPoolBias = 3;
constexpr double kSwapChance = 1;
constexpr int kMostInPool = 50;

/// No arrangement is shorter than its area allows, or than any piece in its shortest pose.
double LeastLength(const TProblem& problem, const TSheet& sheet) {
  const TStock& stock = problem.Stocks[sheet.Stock];
  double least = problem.AreaOf(sheet.Pieces) / stock.ToFlow(stock.Box).Height();
  for (const TPiece& piece : sheet.Pieces) {
    double shortest = std::numeric_limits<double>::infinity();
    for (const int pose : problem.Items[piece.Item].Poses) {
      const TRect2D& box = problem.Poses[pose].Box;
      if (PositionRange(box, stock.Box).IsValid()) shortest = std::min(shortest, stock.ToFlow(box).Width());
    }
    least = std::max(least, shortest);
  }
  return least;
}

double Glide(double from, double to, double share) { return from * std::pow(to / from, std::clamp(share, 0.0, 1.0)); }

}  // namespace

TShortening::TShortening(const TProblem& problem, const TSheet& sheet, TProgress progress, TFound found)
    : FProblem(problem),
      FStockIndex(sheet.Stock),
      FStock(problem.Stocks[sheet.Stock]),
      FProgress(std::move(progress)),
      FFound(std::move(found)),
      FLeastLength(LeastLength(problem, sheet)),
      FCutScale(std::sqrt(std::min(kManyPieces / static_cast<double>(sheet.Pieces.size()), 1.0))),
      FBest(sheet.Pieces),
      FBestLength(UsedLength(problem, sheet)) {}

void TShortening::Work(TSeparator& separator, TRandom& random) {
  while (FProgress() < kExploringShare && !IsAtBound()) Explore(separator, random);
  while (FProgress() < 1 && !IsAtBound()) Tighten(separator, random);
}

bool TShortening::IsAtBound() const {
  constexpr double kCloseEnough = 1e-4;
  return FBestLength <= FLeastLength + kCloseEnough;
}

void TShortening::Explore(TSeparator& separator, TRandom& random) {
  const TRecord start = Best();
  const double length = std::max(
      start.Length * (1 - FCutScale * Glide(kFirstCut, kLastCut, FProgress() / kExploringShare)), FLeastLength);
  const auto give_up = [&] { return FProgress() >= kExploringShare || FBestLength <= length + kCoincidence; };
  std::vector<TPiece> pieces = Squeezed(start, length, random);
  std::vector<std::pair<double, std::vector<TPiece>>> pool;
  while (!give_up()) {
    const double overlap = separator.Separate(FStock, FStock.Shortened(length), pieces, kExploringPatience, give_up);
    if (overlap == 0) return Offer(pieces);
    pool.emplace(std::ranges::upper_bound(pool, overlap, {}, [](const auto& entry) { return entry.first; }), overlap,
                 pieces);
    if (std::ssize(pool) >= kMostInPool) return;
    pieces =
        pool[static_cast<std::size_t>(std::pow(random.Unit(), kPoolBias) * static_cast<double>(pool.size()))].second;
    if (random.Unit() < kSwapChance) SwapTwo(pieces, random);
  }
}

void TShortening::Tighten(TSeparator& separator, TRandom& random) {
  const TRecord start = Best();
  const double cut = FCutScale * Glide(kFirstTighteningCut, kLastTighteningCut,
                                       (FProgress() - kExploringShare) / (1 - kExploringShare));
  const double length = std::max(start.Length * (1 - cut), FLeastLength);
  const auto give_up = [&] { return FProgress() >= 1 || FBestLength <= length + kCoincidence; };
  std::vector<TPiece> pieces = Squeezed(start, length, random);
  if (separator.Separate(FStock, FStock.Shortened(length), pieces, kTighteningPatience, give_up) == 0) Offer(pieces);
}

/// Closes up the pieces beyond a cut at a random place.
std::vector<TPiece> TShortening::Squeezed(TRecord record, double length, TRandom& random) const {
  const double cut = FStock.ToFlow(FStock.Box).XMin + random.Unit() * record.Length;
  for (TPiece& piece : record.Pieces) {
    if (piece.Position.DotMul(FStock.Along) > cut) piece.Position -= FStock.Along * (record.Length - length);
  }
  return std::move(record.Pieces);
}

/// Large pieces hardly ever change places by single moves.
void TShortening::SwapTwo(std::vector<TPiece>& pieces, TRandom& random) const {
  constexpr int kDraws = 3;
  const auto draw_large = [&](int other_item) {
    TPiece* largest = nullptr;
    for (int i = 0; i < kDraws; ++i) {
      TPiece& piece = pieces[random.Below(pieces.size())];
      if (piece.Item == other_item) continue;
      if (!largest || FProblem.AreaOf(piece.Item) > FProblem.AreaOf(largest->Item)) largest = &piece;
    }
    return largest;
  };
  TPiece* first = draw_large(TPiece::kFixed);
  if (TPiece* second = draw_large(first->Item)) {
    std::swap(first->Position, second->Position);
  } else {
    first->Pose = random.Pick(FProblem.Items[first->Item].Poses);
  }
}

TShortening::TRecord TShortening::Best() {
  const std::scoped_lock lock(FLock);
  return {FBest, FBestLength};
}

void TShortening::Offer(const std::vector<TPiece>& pieces) {
  const double length = UsedLength(FProblem, {.Stock = FStockIndex, .Pieces = pieces});
  const std::scoped_lock lock(FLock);
  if (length >= FBestLength) return;
  FBest = pieces;
  FBestLength = length;
  FFound(pieces);
}

}  // namespace sheetnest
