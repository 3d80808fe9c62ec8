#pragma once

#include <optional>

#include "platform/geometry/polygon.h"

namespace sheetnest {

/// Douglas-Peucker: a subset of the points that stays within `tol`. The first and the last point are kept, and a
/// closed polyline with area keeps at least a triangle.
[[nodiscard]] TVPolyline2D DPSimplify(const TVPolyline2D& polyline, double tol);
[[nodiscard]] TVHPolygon DPSimplify(const TVHPolygon& polygon, double tol);

struct TVPolylineOptimizer {
  /// Drops repeated points and points that lie between their neighbours. A point where the path turns back stays.
  static void Simplify(TVPolyline2D& polyline, double tol);
};

/// The largest of the simple loops that a loop falls into, counter-clockwise; nothing when it encloses no area.
[[nodiscard]] std::optional<TVPolyline2D> SimplifyAndGetMax(const TVPolyline2D& loop);

}  // namespace sheetnest
