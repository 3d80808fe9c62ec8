/*
 * Searches for the largest text height at which a label box fits into a region clear of obstacles,
 * and picks one spot there. Obstacle lines are first thickened into polygons. For each height the
 * box is built around the text start, and no-fit polygons then give the positions that this start
 * may take. The first height that leaves a position wins.
 */
#include "cutups/remnant_label.h"

#include <algorithm>
#include <limits>

#include "model/messages.h"
#include "platform/algorithms/clipping.h"
#include "platform/algorithms/containment.h"
#include "platform/algorithms/no_fit_polygon.h"

namespace sheetnest {
namespace {

constexpr double kObstacleHalfWidth = 0.01;
constexpr double kLineSpacing = 2;
constexpr int kLastCornerCode = 3;

/// Everything within `distance` of the line, and for a closed one everything inside it too: a label in a part that
/// lies in the region would be marked on that part.
TVHPolygonList ExpandLine(TVPolyline2D line, double distance) {
  // Must be read before Close, after which an open line would pass for a closed one.
  const bool filled = line.size() > 2 && line.IsClosed();
  line.Close();
  TVHPolygonList band = NormalizePaths(ThickenOpenPoly(line, distance));
  if (band.empty()) throw Exception(SuRemnantEntity0);
  if (filled) {
    // Keeps the outer loop alone; without the hole, the inside of a closed obstacle is blocked as
    // well.
    for (TVHPolygon& polygon : band) polygon.resize(1);
  }
  return band;
}

/// Around a label whose text starts at the origin.
TVPolyline2D LabelBox(const TWyxText& text, int height, const TLabelOptions& options) {
  const auto sized = CloneOf(text);
  sized->SetTextHeight(height);
  // With the text start moved to the origin, a position found for the box is the place of the text
  // start itself. Three lines at height 10 lengthen the box by 2 * (10 + 2) = 24.
  TRect2D box = sized->GetBoundBox().Translated(-sized->GetStartPoint());
  (options.StackAlongX ? box.XMax : box.YMax) += std::max(options.LineCount - 1, 0) * (height + kLineSpacing);
  TVPolyline2D loop = TVPolyline2D::FromRect(box.InflatedRect(options.Margin));
  loop.Rotate(options.Angle);
  return loop;
}

TVPolyline2DList FeasiblePositions(const TVPolyline2D& box, const TVHPolygonList& region,
                                   const TVHPolygonList& obstacles) {
  TVPolyline2DList inside = TPartsPackNFP::Nfp(box, region, TNfpMode::Inside);
  if (inside.empty() || obstacles.empty()) return inside;
  return Difference(inside, TPartsPackNFP::Nfp(box, obstacles, TNfpMode::Outside));
}

TPoint2D NearestInside(const TVPolyline2DList& positions, TPoint2D wanted) {
  // A wanted point on the edge of a loop counts as feasible and is returned unchanged.
  if (NormalizePaths(positions).RelationWithPoint(wanted) != TPointRelation::Outside) return wanted;
  TClosestPoint nearest{.Distance = std::numeric_limits<double>::infinity()};
  for (const TVPolyline2D& loop : positions) {
    nearest = std::ranges::min(nearest, loop.GetClosedPointTo(wanted), {}, &TClosestPoint::Distance);
  }
  return nearest.Point;
}

TPoint2D Choose(const TVPolyline2DList& positions, const std::variant<int, TPoint2D>& choice) {
  if (const auto* wanted = std::get_if<TPoint2D>(&choice)) return NearestInside(positions, *wanted);
  const int code = std::get<int>(choice);
  if (code < 0 || code > kLastCornerCode) return NearestInside(positions, GetBound(positions).Center());
  return CornerLimitPos(positions, static_cast<TSheetCorner>(code)).value_or(Org2D);
}

}  // namespace

std::optional<TLabelPlace> CalcLabelPlace(const TVPolyline2DList& region, const TVPolyline2DList& obstacles,
                                          const TWyxText& text, const TLabelOptions& options) {
  const TVHPolygonList polygons = TVPolyline2DTree(region).CreateHPolygons();
  TVHPolygonList bands;
  for (const TVPolyline2D& obstacle : obstacles) {
    std::ranges::move(ExpandLine(obstacle, kObstacleHalfWidth), std::back_inserter(bands));
  }

  const int smallest = std::max(options.MinHeight, 1);
  if (options.MaxHeight < smallest) return std::nullopt;
  // The added 4 keeps the step at 1 or more, so the loop ends. From 50 down to 5 the step is
  // sqrt(49) - 1 = 6, giving 50, 44 and so on to 8, then 5.
  const int step = static_cast<int>(std::sqrt(options.MaxHeight - smallest + 4.0)) - 1;
  for (int height = options.MaxHeight;; height = std::max(height - step, smallest)) {
    const TVPolyline2DList positions = FeasiblePositions(LabelBox(text, height, options), polygons, bands);
    if (!positions.empty()) return TLabelPlace{height, Choose(positions, options.Choice)};
    if (height == smallest) return std::nullopt;
  }
}

}  // namespace sheetnest
