// The outline around any list of shapes, and the parts that are forced from it.

#include <array>

#include "definition/part_poly_adapter.h"
#include "model/parts/origin_part.h"
#include "platform/algorithms/clipping.h"
#include "platform/algorithms/containment.h"
#include "platform/algorithms/convex_hull.h"
#include "platform/algorithms/polygon_merge.h"
#include "platform/algorithms/simplify.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/document.h"
#include "platform/kernel/sorter.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

// Both the sampling step for curves and the tolerance when polylines are simplified.
constexpr double kOutlineSampling = 0.01;
/// How far open ends reach out, from the first attempt to the last.
constexpr std::array kMergeReaches{0.0025, 0.0755, 0.15};
constexpr double kThinHullWidth = 0.005;
/// A curve that comes this near to the outline is a piece of it.
constexpr double kPieceReach = 0.01;
/// What a mark without width or height is given, so that it has a place.
constexpr double kLeastMarkSize = 0.01;

struct TSources {
  std::vector<TOutlineSource> Closed;
  std::vector<TOutlineSource> Open;
};

// Curves on an uncut port are dropped and do not fall through to the box branch. A shape that is
// no curve, such as a text, counts as closed through its bounding box and carries no curve, so it
// can shape the outline but is never listed among the outline's pieces.
TSources SourcesOf(const TWyxShapes& shapes) {
  TSources sources;
  for (TWyxShape* shape : shapes.Live()) {
    auto* curve = As<TWyxCurve>(shape);
    if (curve && !IsUncutPort(curve->GetChannelPort())) {
      auto& list = curve->CheckClosed() ? sources.Closed : sources.Open;
      list.push_back({DPSimplify(curve->GetSamplePoints(kOutlineSampling), kOutlineSampling), curve});
    } else if (!curve && shape->GetBoundBox().IsValid()) {
      sources.Closed.push_back({TVPolyline2D::FromRect(shape->GetBoundBox())});
    }
  }
  return sources;
}

TVPolyline2DList PolylinesOf(const std::vector<TOutlineSource>& sources) {
  TVPolyline2DList polylines;
  for (const TOutlineSource& source : sources) polylines.push_back(source.Polyline);
  return polylines;
}

// Tries the reaches from the smallest up and takes the first that does not fail, so open ends are
// stretched no further than needed. With no success the polygon is empty, which makes
// `CalcOutlineB` fall back to the hull.
TMergeResult Merge(const TSources& sources) {
  const TVPolyline2DList closed = PolylinesOf(sources.Closed);
  const TVPolyline2DList open = PolylinesOf(sources.Open);
  for (const double reach : kMergeReaches) {
    try {
      if (TMergeResult merged = TryMerge(closed, open, reach); merged.Quality != TMergeQuality::Failed) return merged;
    } catch (const EGraphics&) {
      // Shapes beyond the clipping grid still have a hull.
    }
    // Fewer than two open polylines get only the attempt at 0.0025.
    if (open.size() < 2) break;
  }
  return {};
}

// A hull whose area is negligible for its length is widened into a strip, so that the outline
// encloses something: points in a row from (0,0) to (10,0) gain copies 0.005 to one side, and the
// hull of both rows is 10 by 0.005.
TVHPolygon HullAround(const std::vector<TOutlineSource>& sources) {
  TVPolyline2D points;
  for (const TOutlineSource& source : sources)
    points.insert(points.end(), source.Polyline.begin(), source.Polyline.end());
  TVPolyline2D hull = TConvexHullCalculator::CalcConvexHull(points);
  hull.RemoveRepeatedPoints();
  // The widening needs two distinct points for its direction; a single point yields no polygon and
  // hence no outline.
  if (hull.size() < 2) return {};
  if (hull.AreaAbs() > kCoincidence * hull.Length()) return {DPSimplify(hull, kOutlineSampling)};
  const TPoint2D aside = (hull[1] - hull[0]).Normal().TurnedLeft() * kThinHullWidth;
  for (const TPoint2D point : hull) points.push_back(point + aside);
  return {TConvexHullCalculator::CalcConvexHull(points)};
}

bool CrossesOrContains(const TVPolyline2D& first, const TVPolyline2D& second) {
  const TContainment relation = TPolygonBasicAlgo::PolyContains(first, second);
  return relation == TContainment::Crossing || relation == TContainment::Contains;
}

// A text must lie wholly within the outline by its box, even on the marking port, as it is tested
// first. Other marks may also cross the outline. Everything else belongs to the part wherever it
// lies.
bool BelongsInside(const TWyxShape& shape, const TVPolyline2D& outer) {
  TRect2D box = shape.GetBoundBox();
  if (As<TWyxText>(shape)) {
    return box.IsValid() &&
           TPolygonBasicAlgo::PolyContains(outer, TVPolyline2D::FromRect(box)) == TContainment::Contains;
  }
  if (shape.GetChannelPort() != kMarkingPort) return true;
  if (!box.IsValid()) return false;
  // A level mark from (0,0) to (10,0) has no height, so its box becomes 0.01 high, from -0.005 to
  // 0.005.
  const TPoint2D widening{box.Width() == 0 ? kLeastMarkSize : 0, box.Height() == 0 ? kLeastMarkSize : 0};
  box = TRect2D::CreateNormalize(box.MinPoint() - widening / 2, box.MaxPoint() + widening / 2);
  return CrossesOrContains(outer, TVPolyline2D::FromRect(box));
}

// Tests a band around the curve rather than the curve itself, so that one running just inside the
// outline still counts. A band wholly within the outline, as around a hole well away from the
// edge, does not.
bool Reaches(const TVPolyline2D& polyline, const TVPolyline2D& outer) {
  const TVPolyline2DList band = ThickenOpenPoly(polyline, kPieceReach);
  return !band.empty() && CrossesOrContains(band.front(), outer);
}

}  // namespace

std::optional<TOutlineB> TPartPolyAdapter::CalcOutlineB(const TWyxShapes& shapes) {
  const TSources sources = SourcesOf(shapes);
  std::vector<TOutlineSource> all = sources.Closed;
  all.insert(all.end(), sources.Open.begin(), sources.Open.end());
  const TMergeResult merged = Merge(sources);
  const TVHPolygon polygon = merged.Polygon.empty() ? HullAround(all) : DPSimplify(merged.Polygon, kOutlineSampling);
  std::optional<TOutlineB> outline = CalcOutlineB(shapes, all, polygon, !sources.Closed.empty());
  if (outline) outline->IsExact = merged.Quality == TMergeQuality::Exact;
  return outline;
}

// Only the first loop of the polygon becomes the outline; further loops are ignored. Without
// closed sources, each curve counts as a piece of the outline, with no test of its distance.
std::optional<TOutlineB> TPartPolyAdapter::CalcOutlineB(const TWyxShapes& shapes,
                                                        const std::vector<TOutlineSource>& sources,
                                                        const TVHPolygon& polygon, bool has_closed) {
  if (shapes.IsEmpty() || polygon.empty() || polygon.front().empty()) return std::nullopt;
  TVPolyline2D outer = polygon.front();
  outer.Close();
  TOutlineB outline;
  outline.Outline = New<TWyxLwPolyline>(outer);
  // Indices refer to the full list, dead shapes included, and run downwards: five live shapes that
  // all belong give 4, 3, 2, 1, 0. The part receives them in that order.
  for (int i = shapes.GetCount() - 1; i >= 0; --i) {
    if (shapes[i].IsLive() && BelongsInside(shapes[i], outer)) outline.UsedIndices.push_back(i);
  }
  for (const TOutlineSource& source : sources) {
    if (source.Curve && (!has_closed || Reaches(source.Polyline, outer))) outline.Curves.push_back(source.Curve);
  }
  return outline;
}

std::shared_ptr<TWyxNestPart> TPartPolyAdapter::GenerateNestPart(const TWyxShapes& shapes, bool sort_by_channel) const {
  const std::optional<TOutlineB> outline = CalcOutlineB(shapes);
  if (!outline) return nullptr;
  auto part = GenerateNestPart(shapes, *outline, sort_by_channel);
  part->SetPartCategory(pcForcePart);
  if (!outline->IsExact) part->SetPartType(kMultiLayerPart);
  return part;
}

// `outline` must have been calculated from this same `shapes`, since its indices are looked up
// here unchecked.
std::shared_ptr<TWyxNestPart> TPartPolyAdapter::GenerateNestPart(const TWyxShapes& shapes, const TOutlineB& outline,
                                                                 bool sort_by_channel) const {
  auto part = New<TWyxNestOriginPart>();
  part->SetDocument(&FDocument);
  const auto update = UpdateScope(part.get());
  for (const int index : outline.UsedIndices) part->GetShapes().Add(Share(shapes[index]));
  part->SetOutLineB(outline.Outline, outline.Curves);
  if (sort_by_channel) SortByLayerAndChannel(part->GetShapes(), false);
  // Comes after the sort by channel, which could otherwise move the outline from the end again.
  part->SortOutlineToLast();
  return part;
}

// Works from sources and a polygon that the caller already has, and leaves the part's category and
// type unset, unlike the overload that calculates its own outline.
std::shared_ptr<TWyxNestPart> TPartPolyAdapter::GenerateNestPart(const TWyxShapes& shapes,
                                                                 const std::vector<TOutlineSource>& sources,
                                                                 const TVHPolygon& polygon, bool has_closed) const {
  const std::optional<TOutlineB> outline = CalcOutlineB(shapes, sources, polygon, has_closed);
  return outline ? GenerateNestPart(shapes, *outline, true) : nullptr;
}

}  // namespace sheetnest
