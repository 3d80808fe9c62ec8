#pragma once

#include <vector>

#include "platform/geometry/polygon.h"
#include "platform/geometry/segment.h"

namespace sheetnest {

/// A chain of lines, arcs and Bezier segments: the exact form of every contour.
/// A parameter is a segment's index plus the position in it, so it runs from 0 to `size()`.
class TLABPolyline : public std::vector<TLABSegline> {
 public:
  using vector::vector;
  [[nodiscard]] static TLABPolyline FromPoints(const TVPolyline2D& points);

  // An empty path has the origin for every point and is infinitely far from everything.
  [[nodiscard]] TPoint2D StartPoint() const;
  [[nodiscard]] TPoint2D EndPoint() const;
  [[nodiscard]] double EndParam() const { return static_cast<double>(size()); }
  [[nodiscard]] TPoint2D EvalPoint(double param) const;
  /// The unit direction of travel just before and just after the parameter; a closed path wraps.
  [[nodiscard]] TPoint2D LeftDeriv(double param) const;
  [[nodiscard]] TPoint2D RightDeriv(double param) const;
  [[nodiscard]] double CurveLength() const;
  /// The length from the start to the parameter.
  [[nodiscard]] double LengthAtParam(double param) const;
  /// The parameter reached from `from` after a signed length. A closed path wraps; an open one stops at its ends.
  [[nodiscard]] double ParamOfLength(double from, double length) const;
  [[nodiscard]] TClosestPoint GetClosedPointTo(TPoint2D p) const;
  [[nodiscard]] TRect2D GetBound() const;
  [[nodiscard]] bool IsClosed(double tol = kCoincidence) const;
  /// Closed, and all of it on one circle.
  [[nodiscard]] bool IsCircle() const;
  /// The distinct points where the two cross or touch, in order along this one.
  [[nodiscard]] std::vector<TIntersectPoint2D> Intersect(const TLABPolyline& other, double tol = kCoincidence) const;

  // An open path counts as closed by its chord.
  /// Positive for a counter-clockwise path.
  [[nodiscard]] double Area() const;
  [[nodiscard]] bool IsClockwise() const { return Area() < 0; }
  void SetIsClockwise(bool clockwise);
  [[nodiscard]] TPointRelation RelationWithPoint(TPoint2D p, double tol = kCoincidence) const;
  [[nodiscard]] TPoint2D GetGravityCenter() const;

  /// Points on the path, every segment end among them, so that no chord strays further than `tol`.
  [[nodiscard]] TVPolyline2D Sample(double tol) const;
  /// With `to` before `from` a closed path runs over its end, and an open one gives nothing.
  [[nodiscard]] TLABPolyline SubPath(double from, double to) const;
  /// A closed path once round, from the parameter back to it.
  [[nodiscard]] TLABPolyline LoopFrom(double param) const;
  /// The same path with its Bezier segments replaced by lines and tangent arcs that stay within `tol`.
  [[nodiscard]] TLABPolyline Bezier2Arcs(double tol) const;

  /// Appends a path, bridging a gap wider than `kCoincidence` with a line.
  void Append(const TLABPolyline& next);
  void Reverse();
  /// A matrix that is not conformal turns arcs into Bezier segments; any other keeps the parameters.
  void Transform(const TMatrix2D& matrix);
  /// Drops segments without length and merges neighbours that lie on one line, across the seam of a closed path too.
  void CollinearSmooth(double tol = kCoincidence);
};

/// A closed path.
using TGeLoop = TLABPolyline;
using TLABPolylineList = std::vector<TLABPolyline>;
/// An exact polygon with holes: the outer loop first.
using TLABHPolygon = std::vector<TLABPolyline>;
using TLABHPolygonList = std::vector<TLABHPolygon>;

}  // namespace sheetnest
