#include "platform/algorithms/indexed_polyline.h"

#include <algorithm>

namespace sheetnest {
namespace {

std::vector<TRect2D> SegmentBoxes(const TVPolyline2D& points) {
  std::vector<TRect2D> boxes;
  for (int i = 0; i < points.LineCount(); ++i) boxes.push_back(points.Line(i).GetBound());
  return boxes;
}

}  // namespace

TIndexedPolyline::TIndexedPolyline(TVPolyline2D points) : FPoints(std::move(points)), FBox(FPoints.GetBound()) {}

std::vector<int> TIndexedPolyline::SegmentsNear(const TRect2D& box, double tol) const {
  std::vector<int> near;
  if (!FBox.IntersectWith(box, tol)) return near;
  if (!FChain) FChain.emplace(SegmentBoxes(FPoints));
  FChain->AnyPair(TBoxChain({box}), tol, [&near](int segment, int) {
    near.push_back(segment);
    return false;
  });
  return near;
}

bool TIndexedPolyline::IsNear(TPoint2D point, double tol) const {
  return std::ranges::any_of(SegmentsNear(TRect2D::AtPoint(point), tol),
                             [&](int segment) { return FPoints.Line(segment).IsOn(point, tol); });
}

bool TIndexedPolyline::Encloses(TPoint2D point) const {
  if (!FBox.Contains(point)) return false;
  int winding = 0;
  for (const int segment : SegmentsNear({point.X, point.Y, FBox.XMax, point.Y}, 0)) {
    const TLine2D edge = FPoints.Line(segment);
    const int climb = static_cast<int>(edge.EndPoint.Y > point.Y) - static_cast<int>(edge.StartPoint.Y > point.Y);
    if (climb * edge.Vector().CrossMul(point - edge.StartPoint) > 0) winding += climb;
  }
  return winding != 0;
}

void TIndexedPolyline::Probe(TPoint2D point, double tol, TSides& sides) const {
  if (IsNear(point, tol)) {
    sides.Touches = true;
  } else {
    (Encloses(point) ? sides.Inside : sides.Outside) = true;
  }
}

// A line changes sides only where it meets the loop, so its ends and one probe between each two meetings tell all.
void TIndexedPolyline::FindSides(const TVPolyline2D& other, double tol, TSides& sides) const {
  if (other.empty()) return;
  Probe(other.front(), tol, sides);
  if (SegmentsNear(other.GetBound(), tol).empty()) return;
  for (int i = 0; i < other.LineCount(); ++i) {
    const TLine2D line = other.Line(i);
    const std::vector<int> near = SegmentsNear(line.GetBound(), tol);
    if (near.empty()) continue;
    std::vector<double> cuts{0, 1};
    for (const int segment : near) {
      if (const auto meeting = line.Intersect(FPoints.Line(segment))) cuts.push_back(meeting->Param1);
    }
    sides.Touches |= cuts.size() > 2;
    std::ranges::sort(cuts);
    for (std::size_t k = 1; k < cuts.size(); ++k) Probe(line.EvalPoint((cuts[k - 1] + cuts[k]) / 2), tol, sides);
    Probe(line.StartPoint, tol, sides);
    Probe(line.EndPoint, tol, sides);
  }
}

}  // namespace sheetnest
