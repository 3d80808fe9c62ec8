#pragma once

#include <vector>

#include "platform/geometry/line.h"

namespace sheetnest {

/// A sequence of points joined by straight segments.
///
/// Used as a loop it is taken as closed whether or not it repeats its first point at the end. Every loop that the
/// geometry and algorithm folders make does repeat it.
class TVPolyline2D : public std::vector<TPoint2D> {
 public:
  using vector::vector;
  /// The loop that runs counter-clockwise from the lower left corner.
  [[nodiscard]] static TVPolyline2D FromRect(const TRect2D& rect);

  /// The segments as stored: the one that would close an open polyline is not among them.
  [[nodiscard]] int LineCount() const { return empty() ? 0 : static_cast<int>(size()) - 1; }
  [[nodiscard]] TLine2D Line(int index) const { return {at(index), at(index + 1)}; }
  [[nodiscard]] double Length() const;
  [[nodiscard]] TRect2D GetBound() const;
  [[nodiscard]] bool IsClosed(double tol = kCoincidence) const;
  /// Appends the first point unless the polyline is closed.
  void Close();
  void RemoveRepeatedPoints(double tol = kCoincidence);
  void Reverse();
  void Transform(const TMatrix2D& matrix);
  void Translate(TPoint2D by);
  /// About the origin.
  void Rotate(double angle);

  /// Positive for a counter-clockwise loop.
  [[nodiscard]] double Area() const;
  [[nodiscard]] double AreaAbs() const { return std::abs(Area()); }
  [[nodiscard]] bool IsClockwise() const { return Area() < 0; }
  void SetIsClockwise(bool clockwise);
  [[nodiscard]] TPoint2D GetGravityCenter() const;
  [[nodiscard]] TPointRelation RelationWithPoint(TPoint2D p, double tol = kCoincidence) const;
  /// The parameter is the segment's index plus the position in it. An empty polyline is infinitely far away.
  [[nodiscard]] TClosestPoint GetClosedPointTo(TPoint2D p) const;

  // These three look at the segments as stored; none compares every pair.
  /// The distinct points where the two cross or touch, in order along this polyline.
  [[nodiscard]] std::vector<TPoint2D> CrossWith(const TVPolyline2D& other, double tol = kCoincidence) const;
  [[nodiscard]] bool IsCrossWith(const TVPolyline2D& other, double tol = kCoincidence) const;
  /// Whether two segments that are not neighbours cross or touch.
  [[nodiscard]] bool IsSelfIntersect(double tol = kCoincidence) const;
};

using TVPolyline2DList = std::vector<TVPolyline2D>;

[[nodiscard]] TRect2D GetBound(const TVPolyline2DList& polylines);

}  // namespace sheetnest
