/*
 * Records which pieces on a sheet overlap and prices spots for one lifted piece. `Load` fills the
 * pieces, the box index and the pair records; after that a caller lifts a piece, rates spots for
 * it and drops it, and adjusts the weights between rounds. `Lift` works the weights of the piece's
 * pairs into `FDepthCosts`, which both ratings read, and `Drop` restores the plain sizes, so a
 * lift must be followed by its drop before the next lift.
 */
#include "platform/engine/search/overlap_field.h"

#include <algorithm>

namespace sheetnest {
namespace {

/// Any overlap costs as if it were deeper by this share of a typical piece, so that few are better than many.
constexpr double kLeastDepthShare = 0.01;
/// Overlap costs more between large pieces, by this power of each one's area.
constexpr double kSizeExponent = 0.3;
/// In each round the weight of the worst overlap grows by the greater factor, that of the slightest by the lesser.
constexpr double kLeastGrowth = 1.2;
constexpr double kMostGrowth = 2;
constexpr double kDecay = 0.9;
// Keeps the weights finite: a pair that is the worst in every round doubles each time and gets
// here after 333 rounds.
constexpr double kMostWeight = 1e100;

}  // namespace

TOverlapField::TOverlapField(TNoFitLookup& lookup)
    : FLookup(lookup), FProblem(lookup.Problem()), FWidestGap(FProblem.WidestGap()) {}

void TOverlapField::Load(const TStock& stock, const TRect2D& room, const std::vector<TPiece>& pieces) {
  FRoom = room;
  FPieces = pieces;
  FMovable = static_cast<int>(pieces.size());
  // Fixed pieces go behind the movable ones, so an index below `FMovable` is also the index in the
  // caller's list.
  FPieces.insert(FPieces.end(), stock.Fixed.begin(), stock.Fixed.end());
  const double mean_area = FProblem.AreaOf(pieces) / std::max(FMovable, 1);
  // With a mean area of 10000 this is 0.01 * 100 = 1, so an overlap 0.5 deep is charged as 1.5.
  FLeastDepth = kLeastDepthShare * std::sqrt(mean_area);

  FIndex.Reset(room, FWidestGap);
  FSizes.clear();
  for (const TPiece& piece : FPieces) {
    FIndex.Add(FProblem.BoxOf(piece));
    FSizes.push_back(std::pow(FProblem.Bodies[FProblem.Poses[piece.Pose].Body].Area / mean_area, kSizeExponent));
  }
  FPairs.resize(FPieces.size());
  for (std::vector<TPair>& pairs : FPairs) pairs.clear();
  FDepthCosts = FSizes;
  // Overlaps between two fixed pieces are never recorded, as no move could end them.
  for (int i = 0; i < FMovable; ++i) RecordOverlaps(i);
}

double TOverlapField::Penalty(double depth, int a, int b) const {
  return (depth + FLeastDepth) * (FSizes[a] * FSizes[b]);
}

bool TOverlapField::IsOverlapping(int index) const {
  return std::ranges::any_of(FPairs[index], [](const TPair& pair) { return pair.Overlap > 0; });
}

// Both pieces of a pair hold its overlap, so each one counts twice here. That does no harm while
// totals are compared only with each other or with 0.
double TOverlapField::TotalOverlap() const {
  double total = 0;
  for (const std::vector<TPair>& pairs : FPairs) {
    for (const TPair& pair : pairs) total += pair.Overlap;
  }
  return total;
}

void TOverlapField::Lift(int index) {
  FLifted = index;
  for (const TPair& pair : FPairs[index]) FDepthCosts[pair.Other] *= pair.Weight;
  // `RoughCost` has no test for the lifted piece itself; this zero is what keeps it from being
  // charged for its old place.
  FDepthCosts[index] = 0;
}

TSpot TOverlapField::Rate(int pose, TPoint2D position, double bound) {
  TSpot spot{pose, position};
  double costliest = 0;
  FIndex.ForEachNear(FProblem.Poses[pose].Box.Translated(position), [&](int other) {
    if (other == FLifted) return true;
    const TPosePair& pair = FLookup.Get(pose, FPieces[other].Pose);
    const TPoint2D way = pair.Polygon->WayOut(pair.ToPolygon(position - FPieces[other].Position));
    // No way out is needed where the two are apart or just touch.
    if (way.MagSqr() == 0) return true;

    const double cost = FDepthCosts[other] * (way.Length() + FLeastDepth);
    spot.Cost += cost;
    spot.WayCount = std::min(spot.WayCount + 1, TSpot::kMostWays);
    spot.Ways[spot.WayCount - 1] = pair.ToSheet(way);
    // The first way stays that of the costliest piece so far. Once all four places are taken, a
    // newcomer overwrites the last, and if it is the costliest it trades places with the first.
    if (cost > costliest) std::swap(spot.Ways[0], spot.Ways[spot.WayCount - 1]);
    costliest = std::max(cost, costliest);
    return spot.Cost < bound;
  });
  return spot;
}

double TOverlapField::RoughCost(int pose, TPoint2D position, double bound) {
  double cost = 0;
  FIndex.ForEachNear(FProblem.Poses[pose].Box.Translated(position), [&](int other) {
    const TPosePair& pair = FLookup.Get(pose, FPieces[other].Pose);
    cost += FDepthCosts[other] * pair.Polygon->RoughDepth(pair.ToPolygon(position - FPieces[other].Position));
    return cost < bound;
  });
  return cost;
}

void TOverlapField::Drop(int pose, TPoint2D position) {
  // The sizes are copied back rather than the weights divided out, so no rounding builds up.
  for (const TPair& pair : FPairs[FLifted]) FDepthCosts[pair.Other] = FSizes[pair.Other];
  FDepthCosts[FLifted] = FSizes[FLifted];
  TPiece& piece = FPieces[FLifted];
  if (piece.Pose == pose && piece.Position == position) return;
  for (TPair& pair : FPairs[FLifted]) {
    // The record stays, with its weight, and only the overlap is cleared in both copies;
    // `RecordOverlaps` writes just the overlaps that it finds and would leave old ones standing.
    if (pair.Overlap > 0) pair.Overlap = PairOf(pair.Other, FLifted).Overlap = 0;
  }
  piece.Pose = pose;
  piece.Position = position;
  FIndex.Move(FLifted, FProblem.BoxOf(piece));
  RecordOverlaps(FLifted);
}

void TOverlapField::RecordOverlaps(int index) {
  const TPiece& piece = FPieces[index];
  FIndex.ForEachNear(FProblem.BoxOf(piece), [&](int other) {
    if (other == index) return true;
    const TPosePair& pair = FLookup.Get(piece.Pose, FPieces[other].Pose);
    const double depth = pair.Polygon->WayOut(pair.ToPolygon(piece.Position - FPieces[other].Position)).Length();
    if (depth > 0) PairOf(index, other).Overlap = PairOf(other, index).Overlap = Penalty(depth, index, other);
    return true;
  });
}

TOverlapField::TPair& TOverlapField::PairOf(int index, int other) {
  const auto found = std::ranges::find(FPairs[index], other, &TPair::Other);
  return found != FPairs[index].end() ? *found : FPairs[index].emplace_back(TPair{other});
}

void TOverlapField::AdjustWeights() {
  double worst = 0;
  for (const std::vector<TPair>& pairs : FPairs) {
    for (const TPair& pair : pairs) worst = std::max(worst, pair.Overlap);
  }
  for (std::vector<TPair>& pairs : FPairs) {
    for (TPair& pair : pairs) {
      // With a worst overlap of 10, one of 5 grows by 1.6. If that pair then stays apart, its
      // weight falls from 1.6 to 1.44, 1.296 and so on, and drops below 1 in the fifth round.
      const double factor = pair.Overlap > 0 ? std::lerp(kLeastGrowth, kMostGrowth, pair.Overlap / worst) : kDecay;
      pair.Weight = std::min(pair.Weight * factor, kMostWeight);
    }
    // An overlapping pair is never dropped, since its weight was at least 1 and has just grown.
    // Both copies change alike, so they also go together.
    std::erase_if(pairs, [](const TPair& pair) { return pair.Weight <= 1; });
  }
}

}  // namespace sheetnest
