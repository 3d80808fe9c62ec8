#pragma once

#include <utility>

#include "platform/geometry/line.h"

namespace sheetnest {

/// A cubic Bezier segment, with parameter 0 at `P0` and 1 at `P3`.
struct TBezierSegment2D {
  TPoint2D P0;
  TPoint2D P1;
  TPoint2D P2;
  TPoint2D P3;

  bool operator==(const TBezierSegment2D&) const = default;
  [[nodiscard]] TPoint2D EvalPoint(double t) const;
  [[nodiscard]] TPoint2D Deriv(double t) const;
  [[nodiscard]] TBezierSegment2D SubSegment(double from, double to) const;
  /// Whether it stays within `tol` of its chord.
  [[nodiscard]] bool IsLinear(double tol = kCoincidence) const;
};

}  // namespace sheetnest
