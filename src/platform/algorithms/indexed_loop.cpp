#include "platform/algorithms/indexed_loop.h"

#include <limits>

namespace sheetnest {
namespace {

TLABPolyline WithoutGaps(const TLABPolyline& path) {
  TLABPolyline loop;
  TPoint2D previous = path.EndPoint();
  for (const TLABSegline& segment : path) {
    if (previous != segment.StartPoint()) loop.push_back(TLine2D{previous, segment.StartPoint()});
    previous = loop.emplace_back(segment).EndPoint();
  }
  return loop;
}

std::vector<TRect2D> SegmentBoxes(const TLABPolyline& path) {
  std::vector<TRect2D> boxes;
  for (const TLABSegline& segment : path) boxes.push_back(segment.GetBound());
  return boxes;
}

/// How often the segment passes counter-clockwise over the ray that leaves the point to the left, where bearings jump
/// by a full turn.
double TurnsOverRay(const TLABSegline& segment, TPoint2D point) {
  // Adding 0 turns a negative zero into the plain one, so that ends which meet have one bearing.
  const auto bearing = [point](TPoint2D end) { return std::atan2(end.Y - point.Y + 0.0, end.X - point.X); };
  const double turned = bearing(segment.StartPoint()) + segment.AngleSeenFrom(point);
  return std::round((turned - bearing(segment.EndPoint())) / kTwoPi);
}

}  // namespace

TIndexedLoop::TIndexedLoop(const TLABPolyline& path) : FLoop(WithoutGaps(path)), FChain(SegmentBoxes(FLoop)) {}

TPointRelation TIndexedLoop::RelationWithPoint(TPoint2D point, double tol) const {
  const TRect2D ray{std::numeric_limits<double>::lowest(), point.Y, point.X, point.Y};
  double winding = 0;
  const bool on_boundary = FChain.AnyPair(TBoxChain({ray}), tol, [&](int index, int) {
    const TLABSegline& segment = FLoop[index];
    if (segment.GetBound().Contains(point, tol) && segment.GetClosedPointTo(point).Distance <= tol) return true;
    winding += TurnsOverRay(segment, point);
    return false;
  });
  if (on_boundary) return TPointRelation::OnBoundary;
  return winding != 0 ? TPointRelation::Inside : TPointRelation::Outside;
}

}  // namespace sheetnest
