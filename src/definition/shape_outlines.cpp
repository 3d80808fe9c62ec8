/*
 * Turns a shape into the closed loops that stand for it while shapes are grouped. `AddShape` picks
 * the form by kind: a tiny square for a point, the bounding box for a text, sampled outlines for a
 * curve, and for an insert a square, its box or the loops of its inner shapes. Open curves and the
 * strokes of ring curves have no area, so `AddSliver` widens them into thin loops.
 */
#include "definition/shape_outlines.h"

#include "platform/algorithms/clipping.h"
#include "platform/algorithms/simplify.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

constexpr double kSliverSimplifying = 1e-5;

// The first corner is repeated at the end to close the loop.
TVPolyline2D ClockwiseCorners(const TRect2D& box) {
  return {box.MaxPoint(), {box.XMax, box.YMin}, box.MinPoint(), {box.XMin, box.YMax}, box.MaxPoint()};
}

void AddSliver(const TVPolyline2D& points, TVPolyline2DList& outlines) {
  if (points.empty()) return;
  TVPolyline2D there_and_back = points;
  // Skips the last point so that it is not doubled: a, b, c becomes a, b, c, b, a.
  there_and_back.insert(there_and_back.end(), points.rbegin() + 1, points.rend());
  TVPolylineOptimizer::Simplify(there_and_back, kSliverSimplifying);
  if (there_and_back.Length() <= kSliverSimplifying) return;
  outlines.push_back(TPolyOffsetter::OffsetOutline(there_and_back, kSliverReach, TJoinType::Square));
}

void AddCurve(const TWyxCurve& curve, TVPolyline2DList& outlines) {
  if (curve.GetRingSetting() > 0) {
    TGeoGeometry geometry;
    curve.Draw(geometry, true);
    for (const TLABPolyline& stroke : geometry.Paths) AddSliver(stroke.Sample(kGroupingSampling), outlines);
    return;
  }
  const TWyxCurve& cut = curve.GetCompensationPathIfExist();
  TVPolyline2D points = cut.GetSamplePoints(kGroupingSampling);
  if (!cut.GetIsClosed()) return AddSliver(points, outlines);
  points.RemoveRepeatedPoints();
  // A closed curve that shrinks to one point is still represented, by the square of a point.
  if (!points.empty()) outlines.push_back(points.size() == 1 ? LoopAroundPoint(points.front()) : std::move(points));
}

void AddShape(const TWyxShape& shape, TInsertDegradeType inserts, TVPolyline2DList& outlines) {
  const auto* insert = As<TWyxInsert>(shape);
  if (As<TWyxPoint>(shape) || (insert && inserts == TInsertDegradeType::StartPoint)) {
    outlines.push_back(LoopAroundPoint(shape.GetStartPoint()));
  } else if (As<TWyxText>(shape) || (insert && (inserts == TInsertDegradeType::BoundBox || insert->IsFlyScan()))) {
    // A text or insert without a valid box adds no outline.
    if (shape.GetBoundBox().IsValid()) outlines.push_back(ClockwiseCorners(shape.GetBoundBox()));
  } else if (const auto* curve = As<TWyxCurve>(shape)) {
    AddCurve(*curve, outlines);
  } else if (insert) {
    // Nested inserts are unfolded in turn, under the same `inserts` mode.
    for (const TWyxShape* inner : insert->GetShapes().Live()) AddShape(*inner, inserts, outlines);
  }
}

}  // namespace

TVPolyline2D LoopAroundPoint(TPoint2D point) {
  // The box at the point has no size, so the square has sides of twice the reach, 0.002.
  return ClockwiseCorners(TRect2D::AtPoint(point).InflatedRect(kSliverReach));
}

TVPolyline2DList GetPolygonDList(const TWyxShape& shape, TInsertDegradeType inserts) {
  TVPolyline2DList outlines;
  AddShape(shape, inserts, outlines);
  return outlines;
}

}  // namespace sheetnest
