#include "platform/engine/rules/coedge_pattern.h"

#include <algorithm>

#include "platform/algorithms/convex_hull.h"
#include "platform/engine/collision/true_shape.h"

namespace sheetnest {
namespace {

/// A shared cut shorter than this share of the outline saves too little.
constexpr double kLeastSharedShare = 0.04;
/// A pattern must cover this share of the room that it takes.
constexpr double kLeastFill = 0.7;
/// A pair has to be tighter than the single part by this much to be preferred.
constexpr double kClearlyTighter = 1e-3;
/// Rows that run along a side of the sheet leave no wedges beside them, which is worth this much fill.
constexpr double kUprightBonus = 0.01;
constexpr std::size_t kMostPairSides = 8;

/// A cell as the search for its steps sees it.
struct TCell {
  std::vector<TPartCopy> Copies;
  TVPolyline2D Hull;
  std::vector<TLine2D> Sides;  ///< The straight sides that have the whole cell on their left, the longest first.
  double Area = 0;
};

struct TRatedPattern {
  TCoedgePattern Pattern;
  double Rating = 0;  ///< The number of steps plus the fill, and a bonus for each upright step.
};

TPoint2D DirectionOf(const TLine2D& side) { return side.Vector().Normal(); }

/// Positive on the side's left.
double HeightOver(const TLine2D& side, TPoint2D p) { return DirectionOf(side).CrossMul(p - side.StartPoint); }

void KeepOuterSides(TCell& cell) {
  std::erase_if(cell.Sides, [&](const TLine2D& side) {
    return std::ranges::any_of(cell.Hull, [&](TPoint2D p) { return HeightOver(side, p) < -kCoincidence; });
  });
}

TCell SingleCell(TLABPolyline outline) {
  outline.SetIsClockwise(false);
  outline.CollinearSmooth();
  TCell cell{{{}}, TConvexHullCalculator::CalcConvexHull(outline.Sample(kTrueShapeSagitta)), {}, outline.Area()};
  const double shortest = kLeastSharedShare * outline.CurveLength();
  for (const TLABSegline& segment : outline) {
    if (segment.IsLine() && segment.CurveLength() >= shortest) cell.Sides.push_back(segment.Line());
  }
  std::ranges::stable_sort(cell.Sides, std::greater<>(), &TLine2D::Length);
  KeepOuterSides(cell);
  return cell;
}

/// The part, and the part turned about the middle of one of its sides.
TCell PairCell(const TCell& single, const TLine2D& joint) {
  const TPoint2D shift = joint.StartPoint + joint.EndPoint;
  TVPolyline2D points = single.Hull;
  for (const TPoint2D p : single.Hull) points.push_back(shift - p);
  TCell cell{{{}, {kPi, shift}}, TConvexHullCalculator::CalcConvexHull(points), {}, 2 * single.Area};
  for (const TLine2D& side : single.Sides) {
    cell.Sides.push_back(side);
    cell.Sides.push_back({shift - side.StartPoint, shift - side.EndPoint});
  }
  KeepOuterSides(cell);
  return cell;
}

bool AreOpposite(const TLine2D& side, const TLine2D& other) {
  return side.Vector().DotMul(other.Vector()) < 0 &&
         FloatEquals(HeightOver(side, other.StartPoint), HeightOver(side, other.EndPoint));
}

/// Whether the side, moved by the step, runs along a good part of the opposite one.
bool MeetsOpposite(const TLine2D& side, const TLine2D& opposite, TPoint2D step) {
  const double from = std::max(side.ParamOfPoint(opposite.EndPoint - step), 0.0);
  const double to = std::min(side.ParamOfPoint(opposite.StartPoint - step), 1.0);
  return (to - from) * side.Length() >= std::min(side.Length(), opposite.Length()) / 2;
}

/// Two opposite sides, between which the whole cell lies.
struct TBand {
  TLine2D Side;
  TLine2D Opposite;

  /// The step that crosses the band along another one.
  [[nodiscard]] TPoint2D StepAlong(const TBand& other) const {
    const TPoint2D direction = DirectionOf(other.Side);
    return direction * (HeightOver(Side, Opposite.StartPoint) / DirectionOf(Side).CrossMul(direction));
  }
};

std::vector<TBand> BandsOf(const TCell& cell) {
  std::vector<TBand> bands;
  for (std::size_t i = 0; i < cell.Sides.size(); ++i) {
    for (std::size_t j = i + 1; j < cell.Sides.size(); ++j) {
      if (AreOpposite(cell.Sides[i], cell.Sides[j])) bands.push_back({cell.Sides[i], cell.Sides[j]});
    }
  }
  return bands;
}

double WidthAcross(const TVPolyline2D& hull, TPoint2D step) {
  const auto [low, high] = std::ranges::minmax(hull, {}, [step](TPoint2D p) { return step.CrossMul(p); });
  return step.Normal().CrossMul(high - low);
}

double BonusOf(TPoint2D step) { return FloatEquals(step.X, 0) != FloatEquals(step.Y, 0) ? kUprightBonus : 0; }

/// The best of the cell alone, in a row, and in a grid of the parallelogram that two bands make.
TRatedPattern BestRepetition(const TCell& cell) {
  TRatedPattern best;
  const auto consider = [&](int steps, double room, TPoint2D first, TPoint2D second) {
    const double fill = cell.Area / room;
    const double rating = steps + fill + BonusOf(first) + BonusOf(second);
    if (fill >= kLeastFill && rating > best.Rating + kClearlyTighter)
      best = {{cell.Copies, cell.Hull, first, second}, rating};
  };
  if (cell.Copies.size() > 1) consider(0, cell.Hull.AreaAbs(), {}, {});
  const std::vector<TBand> bands = BandsOf(cell);
  for (const TBand& band : bands) {
    const TPoint2D step = band.Opposite.EvalPoint(0.5) - band.Side.EvalPoint(0.5);
    consider(1, step.Length() * WidthAcross(cell.Hull, step), step, {});
    for (const TBand& other : bands) {
      if (band.Side.Vector().IsParallelTo(other.Side.Vector(), kClearlyTighter)) continue;
      const TPoint2D first = band.StepAlong(other);
      const TPoint2D second = other.StepAlong(band);
      if (MeetsOpposite(band.Side, band.Opposite, first) && MeetsOpposite(other.Side, other.Opposite, second)) {
        consider(2, std::abs(first.CrossMul(second)), first, second);
      }
    }
  }
  return best;
}

}  // namespace

std::vector<TPartCopy> TCoedgePattern::Block(TBlockSize size) const {
  std::vector<TPartCopy> copies;
  for (int i = 0; i < size.First; ++i) {
    for (int j = 0; j < size.Second; ++j) {
      for (const TPartCopy& copy : Cell) {
        copies.push_back({copy.Rotation, copy.Translation + FirstStep * i + SecondStep * j});
      }
    }
  }
  return copies;
}

std::optional<TCoedgePattern> FindCoedgePattern(const TLABPolyline& outline, bool may_turn_half) {
  const TCell single = SingleCell(outline);
  TRatedPattern best = BestRepetition(single);
  for (std::size_t i = 0; may_turn_half && i < std::min(single.Sides.size(), kMostPairSides); ++i) {
    TRatedPattern paired = BestRepetition(PairCell(single, single.Sides[i]));
    if (paired.Rating > best.Rating + kClearlyTighter) best = std::move(paired);
  }
  if (best.Rating == 0) return std::nullopt;
  return best.Pattern;
}

}  // namespace sheetnest
