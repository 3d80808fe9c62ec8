/*
 * Turns a shape into one closed loop of points. GetPolylineOfShape picks the route: a closed curve
 * is sampled, a point becomes a tiny square, and a fly scan its bounding box. For curves the ring
 * setting decides whether the sampled path stands alone or is merged with the corner loops that
 * GetRingsOf finds by drawing the curve. A single point or an open line has no area, so it is
 * widened by a hair to give a loop at all.
 */
#include "model/parts/shape_loops.h"

#include <algorithm>

#include "platform/algorithms/clipping.h"
#include "platform/algorithms/simplify.h"
#include "platform/base/error_log.h"
#include "platform/kernel/insert.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

constexpr double kFineTolerance = 0.01;
constexpr double kPolylineTolerance = 0.03;
constexpr double kCoarseTolerance = 0.1;
/// Larger circles would have too many points at the fine tolerance.
constexpr double kFineRadiusLimit = 10000;
/// Half the width of the loop that stands for a point or an open curve.
constexpr double kHairWidth = 0.001;
/// A ring is grown by this, so that it overlaps the corner that it only touches.
constexpr double kRingGrowth = 0.02;

const TWyxCircle* AsFineCircle(const TWyxCurve& curve) {
  const auto* circle = As<TWyxCircle>(curve);
  return circle && circle->GetRadius() < kFineRadiusLimit ? circle : nullptr;
}

// A circle with a radius of 10000 or more is no fine circle here and falls through to the coarse
// 0.1.
double SamplingToleranceOf(const TWyxCurve& curve) {
  if (AsFineCircle(curve)) return kFineTolerance;
  return As<TWyxLwPolyline>(curve) ? kPolylineTolerance : kCoarseTolerance;
}

void ThinCircle(TVPolyline2D& loop, double radius) {
  constexpr double kFewPoints = 100;
  constexpr double kPointsPerRadius = 10;
  constexpr double kManyPoints = 500;
  constexpr double kLeastTolerance = 0.003;
  constexpr double kMostTolerance = 0.005;
  constexpr double kTolerancePerPoint = 0.00001;

  const auto count = static_cast<double>(loop.size());
  if (count <= kFewPoints || radius <= 1 || count <= kPointsPerRadius * radius) return;
  // The tolerance grows with the number of points, between 0.003 and 0.005. With radius 50, a loop
  // of 600 points passes the checks above, as 600 is more than 10 * 50, and gets 0.003 + 0.00001 *
  // 100 = 0.004. Up to 500 points it stays 0.003, and from 700 on 0.005.
  const double tol = kLeastTolerance + kTolerancePerPoint * (count - kManyPoints);
  TVPolyline2D thinned = DPSimplify(loop, std::clamp(tol, kLeastTolerance, kMostTolerance));
  if (thinned.size() > 3) loop = std::move(thinned);
}

TVPolyline2D SampleRing(const TBezierSegment2D& ring) {
  constexpr int kFewestSteps = 4;
  const TLABSegline segment(ring);
  TVPolyline2D points = TLABPolyline{segment}.Sample(kFineTolerance);
  // A small ring may give too few points at the tolerance to enclose anything. It is then sampled
  // at the parameters 0, 0.25, 0.5, 0.75 and 1 instead.
  if (std::ssize(points) >= kFewestSteps) return points;
  points.clear();
  for (int step = 0; step <= kFewestSteps; ++step) points.push_back(segment.EvalPoint(1.0 * step / kFewestSteps));
  return points;
}

}  // namespace

std::optional<TVPolyline2D> GetPolylineOfShape(const TWyxShape& shape, bool exclude_cutup) {
  if (const auto* curve = As<TWyxCurve>(shape)) {
    // An open curve stops here, although GetPolylineOfCurve could wrap it in a thin loop when
    // called directly.
    if (!curve->GetIsClosed() || (exclude_cutup && !curve->GetCutUpLines().empty())) return std::nullopt;
    return GetPolylineOfCurve(*curve);
  }
  if (As<TWyxPoint>(shape)) {
    TVPolyline2D loop{shape.GetStartPoint()};
    ExpandRectIfIsPoint(loop);
    return loop;
  }
  const auto* insert = As<TWyxInsert>(shape);
  if (insert && insert->IsFlyScan() && shape.GetBoundBox().IsValid())
    return TVPolyline2D::FromRect(shape.GetBoundBox());
  return std::nullopt;
}

std::optional<TVPolyline2D> GetPolylineOfCurve(const TWyxCurve& curve) {
  auto loop = curve.GetRingSetting() < 1 ? GetPolylineWithoutRing(curve) : GetPolylineWithRing(curve);
  if (!loop || loop->empty()) return std::nullopt;
  loop->RemoveRepeatedPoints();
  // Needed again after the repeated points are gone, since a tiny loop may have shrunk to one
  // point.
  ExpandRectIfIsPoint(*loop);
  return loop;
}

std::vector<TBezierSegment2D> GetRingsOf(const TWyxCurve& curve) {
  constexpr double kFlatness = 0.0001;
  if (curve.GetRingSetting() < 1) return {};
  // The leads are stripped from a clone, so that they add nothing to the drawing and the caller's
  // curve keeps them.
  const auto bare = CloneOf(curve);
  bare->SetLeadIn({});
  bare->SetLeadOut({});
  TGeoGeometry geometry;
  bare->Draw(geometry, true);

  std::vector<TBezierSegment2D> rings;
  for (const TLABPolyline& path : geometry.Paths) {
    for (const TLABSegline& segment : path) {
      const bool returns = segment.IsBezier() && segment.StartPoint().Equals(segment.EndPoint());
      if (returns && !segment.IsLinear(kFlatness)) rings.push_back(segment.Bezier());
    }
  }
  return rings;
}

std::optional<TVPolyline2D> GetPolylineWithRing(const TWyxCurve& curve) {
  const std::vector<TBezierSegment2D> rings = GetRingsOf(curve);
  if (rings.empty()) return GetPolylineWithoutRing(curve);
  return CalcNestPolyline(curve, rings, curve.GetKind() == kOutlineKind);
}

TVPolyline2D CalcNestPolyline(const TWyxCurve& curve, const std::vector<TBezierSegment2D>& rings, bool is_outline) {
  TVPolyline2D base = DPSimplify(curve.GetCompensationPathIfExist().GetSamplePoints(kFineTolerance), kFineTolerance);
  base.SetIsClockwise(false);

  TVPolyline2DList loops{base};
  for (const TBezierSegment2D& ring : rings) {
    const TPoint2D center = (ring.P0 + ring.P1 + ring.P2 + ring.P3) / 4;
    if ((base.RelationWithPoint(center) == TPointRelation::Outside) != is_outline) continue;
    TVPolyline2D grown = TPolyOffsetter::OffsetOutline(SampleRing(ring), kRingGrowth, TJoinType::Square);
    // The base runs counterclockwise and counts +1. A ring of an outline runs the same way and is
    // added by the positive fill. A ring in a hole runs clockwise, so that its area sums to 1 - 1
    // = 0 and drops out.
    grown.SetIsClockwise(!is_outline);
    if (!grown.empty()) loops.push_back(std::move(grown));
  }
  if (loops.size() == 1) return base;

  TVPolyline2DList merged = Union(loops, TFillRule::Positive);
  if (merged.empty()) {
    TCerr::W("Something wrongs in CalcNestPolyline");
    return base;
  }
  merged.front().SetIsClockwise(!is_outline);
  return std::move(merged.front());
}

std::optional<TVPolyline2D> GetPolylineWithoutRing(const TWyxCurve& curve) {
  const TWyxCurve& path = curve.GetCompensationPathIfExist();
  TVPolyline2D points = path.GetSamplePoints(SamplingToleranceOf(path));
  if (!curve.GetIsClosed()) return DynPoints2DExpandToClosedPolyline(points);
  ExpandRectIfIsPoint(points);
  if (const TWyxCircle* circle = AsFineCircle(path)) ThinCircle(points, circle->GetRadius());
  return points;
}

std::optional<TVPolyline2D> DynPoints2DExpandToClosedPolyline(const TVPolyline2D& points) {
  constexpr double kStraightness = 1e-5;
  if (points.empty()) return std::nullopt;
  TVPolyline2D there_and_back = points;
  // The way back skips the last point, which would be doubled: A, B, C becomes A, B, C, B, A. The
  // check for an empty list must come first, as there would be no last point to skip.
  there_and_back.insert(there_and_back.end(), points.rbegin() + 1, points.rend());
  TVPolylineOptimizer::Simplify(there_and_back, kStraightness);
  if (there_and_back.Length() <= kStraightness) return std::nullopt;
  return TPolyOffsetter::OffsetOutline(there_and_back, kHairWidth);
}

void ExpandRectIfIsPoint(TVPolyline2D& polyline) {
  if (polyline.size() != 1) return;
  const TRect2D box = TRect2D::AtPoint(polyline.front()).InflatedRect(kHairWidth);
  // Five points, the first repeated to close the square, with sides of twice the hair width,
  // 0.002.
  polyline = {box.MaxPoint(), {box.XMax, box.YMin}, box.MinPoint(), {box.XMin, box.YMax}, box.MaxPoint()};
}

}  // namespace sheetnest
