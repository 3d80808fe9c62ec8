/*
 * Answers how points and other polylines lie to one stored polyline. The queries pass through
 * SegmentsNear, which first compares boxes and builds the index only when something comes near.
 * LengthNear turns the segments found into spans of line parameters and merges them; FindSides
 * cuts each line where it meets the loop and probes the parts between. Spans run from 0 to 1 along
 * a line, and one whose start exceeds its end is empty.
 */
#include "platform/algorithms/indexed_polyline.h"

#include <algorithm>

namespace sheetnest {
namespace {

std::vector<TRect2D> SegmentBoxes(const TVPolyline2D& points) {
  std::vector<TRect2D> boxes;
  for (int i = 0; i < points.LineCount(); ++i) boxes.push_back(points.Line(i).GetBound());
  return boxes;
}

using TSpan = std::pair<double, double>;

/// Narrows the span of parameters of a line to where `lower <= start + t * rate <= upper`.
void Clip(double start, double rate, double lower, double upper, TSpan& span) {
  // Without a rate the value is the same along the whole line, so it leaves the span alone or
  // empties it; dividing would fail.
  if (rate == 0) {
    if (start < lower || start > upper) span = {1, 0};
    return;
  }
  const double a = (lower - start) / rate;
  const double b = (upper - start) / rate;
  span = {std::max(span.first, std::min(a, b)), std::min(span.second, std::max(a, b))};
}

/// Where the line comes within `tol` of the disc's centre.
TSpan SpanNearPoint(const TLine2D& line, TPoint2D center, double tol) {
  const TPoint2D along = line.Vector();
  const TPoint2D from = line.StartPoint - center;
  const double a = along.MagSqr();
  const double b = from.DotMul(along);
  // Solves for the parameters at which the distance is exactly `tol`. A line from (0,0) to (10,0)
  // with the centre at (4,0) and `tol` 1 gives a = 100, b = -40 and a root of 10, so the span is
  // 0.3 to 0.5.
  const double discriminant = b * b - a * (from.MagSqr() - tol * tol);
  if (a == 0 || discriminant < 0) return {1, 0};
  const double root = std::sqrt(discriminant);
  return {std::max((-b - root) / a, 0.0), std::min((-b + root) / a, 1.0)};
}

/// Where the line comes within `tol` of the segment: a span, since what lies so near a segment is convex.
TSpan SpanNear(const TLine2D& line, const TLine2D& segment, double tol) {
  // The region near a segment is a disc around each end and a band between them. Being convex, it
  // meets the line in one stretch, so joining the three spans by their extremes adds nothing
  // false.
  TSpan span = SpanNearPoint(line, segment.StartPoint, tol);
  const auto join = [&span](TSpan other) {
    if (other.first > other.second) return;
    span = span.first > span.second ? other
                                    : TSpan{std::min(span.first, other.first), std::max(span.second, other.second)};
  };
  join(SpanNearPoint(line, segment.EndPoint, tol));
  const double length = segment.Length();
  if (length > 0) {
    const TPoint2D unit = segment.Vector() * (1 / length);
    const TPoint2D from = line.StartPoint - segment.StartPoint;
    TSpan band{0, 1};
    // The first clip keeps what lies between the segment's ends, the second what lies within `tol`
    // to either side.
    Clip(from.DotMul(unit), line.Vector().DotMul(unit), 0, length, band);
    Clip(unit.CrossMul(from), unit.CrossMul(line.Vector()), -tol, tol, band);
    join(band);
  }
  return span;
}

}  // namespace

TIndexedPolyline::TIndexedPolyline(TVPolyline2D points) : FPoints(std::move(points)), FBox(FPoints.GetBound()) {}

std::vector<int> TIndexedPolyline::SegmentsNear(const TRect2D& box, double tol) const {
  std::vector<int> near;
  // This test comes before the index is built, so distant questions leave it unmade.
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

double TIndexedPolyline::LengthNear(const TVPolyline2D& other, double tol) const {
  if (SegmentsNear(other.GetBound(), tol).empty()) return 0;
  double length = 0;
  for (int i = 0; i < other.LineCount(); ++i) {
    const TLine2D line = other.Line(i);
    std::vector<TSpan> spans;
    for (const int segment : SegmentsNear(line.GetBound(), tol)) {
      const TSpan span = SpanNear(line, FPoints.Line(segment), tol);
      if (span.first < span.second) spans.push_back(span);
    }
    std::ranges::sort(spans);
    double covered = 0;
    double reached = 0;
    for (const auto& [from, to] : spans) {
      // Only what lies beyond `reached` counts, so stretches near several segments are not added
      // twice: spans 0 to 0.5 and 0.3 to 0.8 cover 0.5 + 0.3 = 0.8 of the line.
      covered += std::max(to - std::max(from, reached), 0.0);
      reached = std::max(reached, to);
    }
    length += covered * line.Length();
  }
  return length;
}

bool TIndexedPolyline::Encloses(TPoint2D point) const {
  if (!FBox.Contains(point)) return false;
  int winding = 0;
  for (const int segment : SegmentsNear({point.X, point.Y, FBox.XMax, point.Y}, 0)) {
    const TLine2D edge = FPoints.Line(segment);
    // An end level with the point counts as below it. A vertex on the ray is therefore not counted
    // twice where the loop passes through, and level edges climb 0.
    const int climb = static_cast<int>(edge.EndPoint.Y > point.Y) - static_cast<int>(edge.StartPoint.Y > point.Y);
    // The product is positive only if the edge passes to the right of the point, where the ray
    // runs.
    if (climb * edge.Vector().CrossMul(point - edge.StartPoint) > 0) winding += climb;
  }
  return winding != 0;
}

void TIndexedPolyline::Probe(TPoint2D point, double tol, TSides& sides) const {
  // Nearness is settled first, so a point within `tol` never counts for a side.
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
  // With nothing near, the whole polyline stays on the side of its first point.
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
    // A single meeting at 0.4 leads to probes at 0.2 and 0.7.
    for (std::size_t k = 1; k < cuts.size(); ++k) Probe(line.EvalPoint((cuts[k - 1] + cuts[k]) / 2), tol, sides);
    Probe(line.StartPoint, tol, sides);
    Probe(line.EndPoint, tol, sides);
  }
}

}  // namespace sheetnest
