/*
 * Thins polylines in two ways and resolves loops that cross themselves. DPSimplify starts from the
 * two ends and keeps adding the point farthest from its chord until none strays beyond the
 * tolerance. The optimizer instead goes forward once, replacing each straight run by its last
 * point, and changes the polyline in place.
 */
#include "platform/algorithms/simplify.h"

#include <algorithm>
#include <utility>

#include "platform/algorithms/clipping.h"

namespace sheetnest {
namespace {

// The distance of -1 lets even a point on the chord register, and makes a span with no inner
// points end at once in KeepStrayingPoints, whose limit is never below zero.
struct TFarthestPoint {
  std::size_t Index = 0;
  double Distance = -1;
};

/// Among the points strictly between two indices.
TFarthestPoint FindFarthest(const TVPolyline2D& points, std::size_t first, std::size_t last, const TLine2D& chord) {
  TFarthestPoint farthest;
  for (std::size_t i = first + 1; i < last; ++i) {
    const double distance = chord.GetClosedPointTo(points[i]).Distance;
    if (distance > farthest.Distance) farthest = {i, distance};
  }
  return farthest;
}

void KeepStrayingPoints(const TVPolyline2D& points, double tol, std::vector<bool>& kept) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (std::size_t first = 0, last = 1; last < points.size(); ++last) {
    // Each span starts where the last one ended: kept points 0, 4 and 9 give 0 to 4 and 4 to 9.
    if (kept[last]) spans.emplace_back(std::exchange(first, last), last);
  }
  while (!spans.empty()) {
    const auto [first, last] = spans.back();
    spans.pop_back();
    const TFarthestPoint farthest = FindFarthest(points, first, last, {points[first], points[last]});
    if (farthest.Distance <= std::max(tol, 0.0)) continue;
    kept[farthest.Index] = true;
    spans.emplace_back(first, farthest.Index);
    spans.emplace_back(farthest.Index, last);
  }
}

// Expects a closed loop. A chord of no length measures the distance from the start, which finds
// the opposite point; the third is farthest from the line between them. In a square 0, 1, 2, 3
// these are 2 and then 1, which ties with 3 but comes first.
void KeepTriangle(const TVPolyline2D& loop, std::vector<bool>& kept) {
  const std::size_t last = loop.size() - 1;
  const std::size_t opposite = FindFarthest(loop, 0, last, {loop.front(), loop.front()}).Index;
  kept[opposite] = true;
  kept[FindFarthest(loop, 0, last, {loop.front(), loop[opposite]}).Index] = true;
}

// The directions from the start that pass all points so far within the tolerance form a narrowing fan. Judging by the
// fan, not by neighbours, keeps a finely sampled curve from being straightened bit by bit.
std::size_t EndOfStraightRun(const TVPolyline2D& points, std::size_t start, double tol) {
  const TPoint2D heading = points[start + 1] - points[start];
  double lowest = -kPi;
  double highest = kPi;
  double reached = 0;
  for (std::size_t i = start + 1; i < points.size(); ++i) {
    const TPoint2D ray = points[i] - points[start];
    const double angle = std::atan2(heading.CrossMul(ray), heading.DotMul(ray));
    const double length = ray.Length();
    if (angle < lowest || angle > highest || length < reached) return i - 1;
    // Directions within this angle pass the point within the tolerance: 0.1 at length 1 allows
    // about 0.1 radians. Nearer points get a quarter turn, which also keeps the asin argument
    // below 1.
    const double spread = length > tol ? std::asin(tol / length) : kPi / 2;
    lowest = std::max(lowest, angle - spread);
    highest = std::min(highest, angle + spread);
    reached = length;
  }
  return points.size() - 1;
}

}  // namespace

TVPolyline2D DPSimplify(const TVPolyline2D& polyline, double tol) {
  if (polyline.size() < 3) return polyline;
  std::vector<bool> kept(polyline.size());
  kept.front() = true;
  kept.back() = true;
  KeepStrayingPoints(polyline, tol, kept);
  if (std::count(kept.begin(), kept.end(), true) < 4 && polyline.IsClosed() && polyline.AreaAbs() > 0) {
    KeepTriangle(polyline, kept);
    KeepStrayingPoints(polyline, tol, kept);
  }
  TVPolyline2D result;
  for (std::size_t i = 0; i < polyline.size(); ++i) {
    if (kept[i]) result.push_back(polyline[i]);
  }
  return result;
}

TVHPolygon DPSimplify(const TVHPolygon& polygon, double tol) {
  TVHPolygon result;
  for (const TVPolyline2D& loop : polygon) result.push_back(DPSimplify(loop, tol));
  return result;
}

void TVPolylineOptimizer::Simplify(TVPolyline2D& polyline, double tol) {
  if (polyline.empty()) return;
  // Removing near repeats may drop the last point, so it is saved and put back; a closed polyline
  // thus still ends where it did.
  const TPoint2D end = polyline.back();
  polyline.RemoveRepeatedPoints(tol);
  if (polyline.size() < 2) return;
  polyline.back() = end;
  TVPolyline2D corners{polyline.front()};
  for (std::size_t i = 0; i + 1 < polyline.size();) {
    i = std::max(i + 1, EndOfStraightRun(polyline, i, tol));
    corners.push_back(polyline[i]);
  }
  polyline = std::move(corners);
}

// The union splits a loop that crosses itself into pieces, and the first is taken, so the choice
// rests on the order that Union returns. Gives nothing when no piece is left.
std::optional<TVPolyline2D> SimplifyAndGetMax(const TVPolyline2D& loop) {
  TVPolyline2DList pieces = Union({loop});
  if (pieces.empty()) return std::nullopt;
  return std::move(pieces.front());
}

}  // namespace sheetnest
