/*
 * Finds the convex hull of a point set and, from its corners, the smallest circle around the
 * points. The hull is built as two chains over the points sorted by X, then Y: one forward, one
 * back. The circle search shuffles the corners and rebuilds the circle whenever the next corner
 * falls outside it.
 */
#include "platform/algorithms/convex_hull.h"

#include <algorithm>
#include <random>

namespace sheetnest {
namespace {

// Keeps rounding from putting a point of the rim outside its own circle.
constexpr double kRimSlack = 1e-9;

void AppendLeftTurningChain(const std::vector<TPoint2D>& sorted, TVPolyline2D& hull) {
  const std::size_t base = hull.size();
  for (const TPoint2D p : sorted) {
    // A cross product of 0 pops as well, so points along a straight side are dropped. Counting
    // from `base` keeps the way back from removing corners of the way out.
    while (hull.size() >= base + 2 && (hull.back() - hull[hull.size() - 2]).CrossMul(p - hull.back()) <= 0) {
      hull.pop_back();
    }
    hull.push_back(p);
  }
}

bool Holds(const TCircle2D& circle, TPoint2D p) { return circle.Center.DistanceTo(p) <= circle.Radius + kRimSlack; }

TCircle2D CircleOver(TPoint2D a, TPoint2D b) { return {MidPoint(a, b), a.DistanceTo(b) / 2}; }

TCircle2D CircleThrough(TPoint2D a, TPoint2D b, TPoint2D c) {
  const TPoint2D u = b - a;
  const TPoint2D v = c - a;
  const double cross = u.CrossMul(v);
  if (cross == 0)
    return std::ranges::max({CircleOver(a, b), CircleOver(a, c), CircleOver(b, c)}, {}, &TCircle2D::Radius);
  // For (0,0), (2,0) and (0,2) the cross product is 4 and the offset from `a` is (1,1).
  const TPoint2D to_center = (v * u.MagSqr() - u * v.MagSqr()).TurnedRight() / (2 * cross);
  return {a + to_center, to_center.Length()};
}

TCircle2D MinCircleWithRimPoint(std::span<const TPoint2D> points, TPoint2D rim) {
  TCircle2D circle{rim, 0};
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (Holds(circle, points[i])) continue;
    // A point that was left out must lie on the new rim, so only the points before it need another
    // look.
    circle = CircleOver(rim, points[i]);
    for (const TPoint2D p : points.first(i)) {
      if (!Holds(circle, p)) circle = CircleThrough(rim, points[i], p);
    }
  }
  return circle;
}

}  // namespace

TVPolyline2D TConvexHullCalculator::CalcConvexHull(std::span<const TPoint2D> points) {
  std::vector<TPoint2D> sorted(points.begin(), points.end());
  std::ranges::sort(sorted, {}, [](TPoint2D p) { return std::pair(p.X, p.Y); });
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  TVPolyline2D hull;
  if (sorted.empty()) return hull;
  AppendLeftTurningChain(sorted, hull);
  // The way back begins with this same point. A single point thus stays single.
  hull.pop_back();
  std::ranges::reverse(sorted);
  AppendLeftTurningChain(sorted, hull);
  return hull;
}

TCircle2D TPointsBasicAlgo::FindMinCircle(std::span<const TPoint2D> points) {
  TVPolyline2D corners = TConvexHullCalculator::CalcConvexHull(points);
  if (corners.empty()) return {};
  if (corners.size() > 1) corners.pop_back();
  // The search takes linear time only in a random order. This one is the same on every platform.
  std::minstd_rand random;
  for (std::size_t i = 1; i < corners.size(); ++i) std::swap(corners[i], corners[random() % (i + 1)]);

  TCircle2D circle{corners.front(), 0};
  for (std::size_t i = 1; i < corners.size(); ++i) {
    if (!Holds(circle, corners[i])) circle = MinCircleWithRimPoint({corners.data(), i}, corners[i]);
  }
  return circle;
}

}  // namespace sheetnest
