#pragma once

#include <vector>

#include "platform/geometry/line.h"

namespace sheetnest {

struct TTrack;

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

  /// The unit direction of travel, also at an end whose control point coincides with it.
  [[nodiscard]] TPoint2D Tangent(double t) const;
  [[nodiscard]] double CurveLength() const;
  /// The parameter reached after that length from the start, kept within 0..1.
  [[nodiscard]] double ParamOfLength(double length) const;
  [[nodiscard]] TRect2D GetBound() const;
  /// The box around the four points: quicker than `GetBound`, and never smaller.
  [[nodiscard]] TRect2D ControlBound() const;
  [[nodiscard]] TClosestPoint GetClosedPointTo(TPoint2D p) const;
  /// The points where the two cross or touch, in order along this one. A shared stretch gives none.
  [[nodiscard]] std::vector<TIntersectPoint2D> Intersect(const TTrack& track, double tol) const;
  [[nodiscard]] std::vector<TIntersectPoint2D> Intersect(const TBezierSegment2D& other, double tol) const;
};

}  // namespace sheetnest
