#pragma once

#include <span>

#include "platform/geometry/arc.h"
#include "platform/geometry/polyline.h"

namespace sheetnest {

struct TConvexHullCalculator {
  /// A counter-clockwise loop.
  [[nodiscard]] static TVPolyline2D CalcConvexHull(std::span<const TPoint2D> points);
};

struct TPointsBasicAlgo {
  /// The smallest circle around the points.
  [[nodiscard]] static TCircle2D FindMinCircle(std::span<const TPoint2D> points);
};

}  // namespace sheetnest
