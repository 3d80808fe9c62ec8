#pragma once

#include <optional>

#include "platform/geometry/matrix.h"

namespace sheetnest {

/// A straight segment, with parameter 0 at its start and 1 at its end.
struct TLine2D {
  TPoint2D StartPoint;
  TPoint2D EndPoint;

  bool operator==(const TLine2D&) const = default;
  [[nodiscard]] TPoint2D Vector() const { return EndPoint - StartPoint; }
  [[nodiscard]] double Length() const { return Vector().Length(); }
  [[nodiscard]] TPoint2D EvalPoint(double t) const { return Lerp(StartPoint, EndPoint, t); }
  [[nodiscard]] TRect2D GetBound() const { return TRect2D::CreateNormalize(StartPoint, EndPoint); }
  [[nodiscard]] TLine2D Reversed() const { return {EndPoint, StartPoint}; }
  /// Lengthened beyond both ends by the given distances.
  [[nodiscard]] TLine2D Extended(double at_start, double at_end) const;

  /// The parameter of the point's foot on the endless line; it may lie outside 0..1.
  [[nodiscard]] double ParamOfPoint(TPoint2D p) const;
  [[nodiscard]] TClosestPoint GetClosedPointTo(TPoint2D p) const;
  [[nodiscard]] bool IsOn(TPoint2D p, double tol = kCoincidence) const;
  /// Nothing for segments that are parallel or do not meet.
  [[nodiscard]] std::optional<TIntersectPoint2D> Intersect(const TLine2D& other, double tol = kCoincidence) const;

  enum class TRelation { Apart = 0, Crossing = 1, Overlapping = 2 };
  struct TContact {
    TRelation Relation = TRelation::Apart;
    TPoint2D A;  ///< The crossing point, or one end of the overlap.
    TPoint2D B;  ///< The other end of the overlap.
  };
  [[nodiscard]] TContact RelationWithSegLine(const TLine2D& other, double distance_tol, double angle_tol) const;
};

}  // namespace sheetnest
