#include "platform/engine/search/shortening.h"

#include <algorithm>
#include <array>
#include <map>

namespace sheetnest {
namespace {

/// The share of the time for finding a good arrangement; the rest goes to pressing it together.
constexpr double kExploringShare = 0.85;
// Cuts are shares of the length. They get thinner as the time passes.
constexpr double kFirstCut = 0.015;
constexpr double kLastCut = 0.005;
constexpr double kFirstTighteningCut = 0.002;
constexpr double kLastTighteningCut = 0.00005;
/// On a sheet of more pieces the cuts are thinner, or they would take out whole pieces.
constexpr double kManyPieces = 100;
/// The threads take these shares of the cut in turn, so that some get on where a bold cut fails.
constexpr std::array kBoldness{1.0, 0.3, 1.0, 0.6};
constexpr int kExploringPatience = 1000;
constexpr int kTighteningPatience = 100;
/// A cut is given up after so many failures, or this share of the time.
constexpr int kMostFailures = 50;
constexpr double kLongestAttempt = 0.2;
/// The higher, the more often the next try starts from the failure with the least overlap.
constexpr double kBestFailureBias = 3;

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
  const double boldness = kBoldness[FWorkers++ % kBoldness.size()];
  while (FProgress() < kExploringShare && !IsAtBound()) Explore(separator, random, boldness);
  while (FProgress() < 1 && !IsAtBound()) Tighten(separator, random);
}

bool TShortening::IsAtBound() const {
  constexpr double kCloseEnough = 1e-4;
  return FBestLength <= FLeastLength + kCloseEnough;
}

void TShortening::Explore(TSeparator& separator, TRandom& random, double boldness) {
  const TRecord start = Best();
  const double cut = boldness * FCutScale * Glide(kFirstCut, kLastCut, FProgress() / kExploringShare);
  const double length = std::max(start.Length * (1 - cut), FLeastLength);
  const double until = std::min(FProgress() + kLongestAttempt, kExploringShare);
  const auto give_up = [&] { return FProgress() >= until || FBestLength <= length + kCoincidence; };
  std::vector<TPiece> pieces = Squeezed(start, length, random);
  std::multimap<double, std::vector<TPiece>> failures;
  while (std::ssize(failures) < kMostFailures && !give_up()) {
    const double overlap = separator.Separate(FStock, FStock.Shortened(length), pieces, kExploringPatience, give_up);
    if (overlap == 0) return Offer(pieces);
    failures.emplace(overlap, pieces);
    const double rank = std::pow(random.Unit(), kBestFailureBias) * static_cast<double>(failures.size());
    pieces = std::next(failures.begin(), static_cast<int>(rank))->second;
    SwapTwo(pieces, random);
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
