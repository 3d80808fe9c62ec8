#include "platform/engine/collision/plate_region.h"

#include <algorithm>

#include "platform/algorithms/clipping.h"
#include "platform/algorithms/convex_hull.h"

namespace sheetnest {
namespace {

/// The places from which a point, with its margins around it, reaches the origin.
TRect2D MarginReach(const TPlateGapRec& margins) {
  const auto side = [&](double own) { return std::max(margins.DiffGapDist ? own : margins.GapDist, 0.0); };
  return {-side(margins.RGapDist), -side(margins.TGapDist), side(margins.LGapDist), side(margins.BGapDist)};
}

TVPolyline2DList SweepAlongEdges(const TVPolyline2DList& loops, const TRect2D& brush) {
  TVPolyline2DList strokes;
  for (const TVPolyline2D& loop : loops) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      TVPolyline2D corners = TVPolyline2D::FromRect(brush.Translated(loop[i]));
      for (const TPoint2D p : TVPolyline2D::FromRect(brush.Translated(loop[(i + 1) % loop.size()]))) {
        corners.push_back(p);
      }
      strokes.push_back(TConvexHullCalculator::CalcConvexHull(corners));
    }
  }
  return strokes;
}

TVHPolygonList BlockedInBox(const TVHPolygonList& usable) {
  if (usable.empty() || IsPlainRectangle(usable)) return {};
  const TVPolyline2D box = TVPolyline2D::FromRect(usable.GetBound());
  if (usable.size() > 1) return DifferencePolygons({box}, usable.Loops());
  // One polygon: what its outline leaves of the box, and each of its holes, which lie apart from that and from each
  // other. A plate may have thousands of holes, which need no clipping then.
  TVHPolygonList blocked = DifferencePolygons({box}, {usable.front().front()});
  for (auto hole = usable.front().begin() + 1; hole != usable.front().end(); ++hole) {
    blocked.emplace_back(TVHPolygon{*hole}).SetIsClockwise(false);
  }
  std::ranges::stable_sort(blocked, std::greater(), &TVHPolygon::Area);
  return blocked;
}

}  // namespace

bool IsPlainRectangle(const TVHPolygonList& polygons) {
  if (polygons.size() != 1 || polygons.front().size() != 1) return false;
  const TRect2D box = polygons.GetBound();
  return box.AreaAbs() - polygons.Area() <= kCoincidence * (box.Width() + box.Height());
}

TVHPolygonList InsetPlate(const TVHPolygonList& plate, const TPlateGapRec& margins) {
  const TRect2D reach = MarginReach(margins);
  if (IsPlainRectangle(plate)) {
    // Kept off the clipping grid, on which a part that fits exactly might not fit.
    const TRect2D box = plate.GetBound();
    const TRect2D inner{box.XMin + reach.XMax, box.YMin + reach.YMax, box.XMax + reach.XMin, box.YMax + reach.YMin};
    return inner.AreaAbs() > 0 ? TVHPolygonList{TVHPolygon{TVPolyline2D::FromRect(inner)}} : TVHPolygonList{};
  }
  TVHPolygonList oriented = plate;
  oriented.SetIsClockwise(false);
  const TVPolyline2DList loops = oriented.Loops();
  if (!margins.DiffGapDist) return OffsetPolygons(loops, -reach.XMax, TJoinType::Round);
  return DifferencePolygons(loops, SweepAlongEdges(loops, reach));
}

TPlateRegion::TPlateRegion(const TVHPolygonList& usable)
    : FBox(usable.GetBound()), FBlocked(BlockedInBox(usable)), FBlockedShape(FBlocked) {}

bool TPlateRegion::Holds(const TTrueShape& shape, const TMatrix2D& placement) const {
  const TRect2D bound = shape.GetBound(placement);
  if (!bound.IsValid()) return true;
  return FBox.IsValid() && FBox.Contains(bound, kCoincidence) &&
         !TTrueShape::Collide(FBlockedShape, {}, shape, placement, 0);
}

}  // namespace sheetnest
