#pragma once

#include <vector>

#include "platform/geometry/polyline.h"

namespace sheetnest {

/// A polygon with holes: the outer loop first, its holes after it.
class TVHPolygon : public TVPolyline2DList {
 public:
  using vector::vector;

  /// The outer loop's area less the holes', whichever way the loops run.
  [[nodiscard]] double Area() const;
  [[nodiscard]] TRect2D GetBound() const;
  /// Sets the direction of the outer loop, and the opposite one for the holes.
  void SetIsClockwise(bool clockwise);
  /// A point in a hole is outside.
  [[nodiscard]] TPointRelation RelationWithPoint(TPoint2D p, double tol = kCoincidence) const;
  /// The same loops with the same points in the same order.
  [[nodiscard]] bool IsEqualTo(const TVHPolygon& other, double tol = kCoincidence) const;
  void Transform(const TMatrix2D& matrix);
};

class TVHPolygonList : public std::vector<TVHPolygon> {
 public:
  using vector::vector;

  [[nodiscard]] double Area() const;
  [[nodiscard]] TRect2D GetBound() const;
  void SetIsClockwise(bool clockwise);
  [[nodiscard]] TPointRelation RelationWithPoint(TPoint2D p, double tol = kCoincidence) const;
  void Transform(const TMatrix2D& matrix);
  /// Every loop of every polygon, in order.
  [[nodiscard]] TVPolyline2DList Loops() const;
};

}  // namespace sheetnest
