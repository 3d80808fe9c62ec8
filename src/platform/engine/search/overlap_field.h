#pragma once

#include <array>
#include <vector>

#include "platform/engine/search/box_index.h"
#include "platform/engine/search/no_fit_store.h"

namespace sheetnest {

/// A place for a piece, and what its overlaps would cost there.
struct TSpot {
  static constexpr int kMostWays = 4;

  int Pose = 0;
  TPoint2D Position;
  double Cost = 0;
  /// The shortest moves out of some of the pieces that it overlaps, the costliest first.
  std::array<TPoint2D, kMostWays> Ways;
  int WayCount = 0;
};

/// Pieces on a sheet that may overlap. Every pair has a weight, which grows while the two keep overlapping, until one
/// of them would rather overlap something else: that is what gets a search out of a dead end.
class TOverlapField {
 public:
  explicit TOverlapField(TNoFitLookup& lookup);

  /// Starts afresh, with all weights at 1. The pieces must lie within the room.
  void Load(const TStock& stock, const TRect2D& room, const std::vector<TPiece>& pieces);

  [[nodiscard]] const TProblem& Problem() const { return FProblem; }
  [[nodiscard]] const TRect2D& Room() const { return FRoom; }
  /// The pieces that move; the stock's fixed ones are not among them.
  [[nodiscard]] int Count() const { return FMovable; }
  [[nodiscard]] const TPiece& Piece(int index) const { return FPieces[index]; }
  [[nodiscard]] std::vector<TPiece> Pieces() const { return {FPieces.begin(), FPieces.begin() + FMovable}; }
  [[nodiscard]] bool IsOverlapping(int index) const;
  /// Without the weights; 0 when nothing overlaps.
  [[nodiscard]] double TotalOverlap() const;

  /// Takes a piece up, so that spots can be rated for it, and puts it down again.
  void Lift(int index);
  /// Gives up as soon as the cost reaches the bound.
  [[nodiscard]] TSpot Rate(int pose, TPoint2D position, double bound);
  [[nodiscard]] double RoughCost(int pose, TPoint2D position, double bound);
  void Drop(int pose, TPoint2D position);

  /// Raises the weights of the pairs that overlap, and lets the others sink back.
  void AdjustWeights();

 private:
  /// Each of the two pieces holds a copy. Pairs that neither overlap nor have a raised weight are not kept.
  struct TPair {
    int Other = 0;
    double Overlap = 0;
    double Weight = 1;
  };

  [[nodiscard]] double Penalty(double depth, int a, int b) const;
  void RecordOverlaps(int index);
  TPair& PairOf(int index, int other);

  TNoFitLookup& FLookup;
  const TProblem& FProblem;
  double FWidestGap;
  TRect2D FRoom;
  std::vector<TPiece> FPieces;
  int FMovable = 0;
  std::vector<double> FSizes;
  double FLeastDepth = 0;
  TBoxIndex FIndex;
  std::vector<std::vector<TPair>> FPairs;
  int FLifted = 0;
  std::vector<double> FDepthCosts;  ///< For each piece, its size times the weight of its pair with the lifted one.
};

}  // namespace sheetnest
