#pragma once

#include <variant>
#include <vector>

#include "platform/geometry/arc.h"
#include "platform/geometry/bezier.h"
#include "platform/geometry/polyline.h"

namespace sheetnest {

/// One piece of a path: a line, an arc or a Bezier segment, with parameter 0 at its start and 1 at its end.
class TLABSegline {
 public:
  // NOLINTBEGIN(google-explicit-constructor): each of the three is a segment.
  TLABSegline(const TLine2D& line);
  TLABSegline(const TArc2D& arc);
  TLABSegline(const TBezierSegment2D& bezier);
  // NOLINTEND(google-explicit-constructor)
  /// An arc whose ends are known better than its centre and radius give them.
  TLABSegline(const TArc2D& arc, TPoint2D start, TPoint2D end);
  /// A line for a bulge too small to tell from 0, else an arc. The ends are exactly the given points.
  [[nodiscard]] static TLABSegline FromBulge(TPoint2D start, TPoint2D end, double bulge);

  [[nodiscard]] bool IsLine() const { return std::holds_alternative<TLine2D>(FGeometry); }
  [[nodiscard]] bool IsArc() const { return std::holds_alternative<TArc2D>(FGeometry); }
  [[nodiscard]] bool IsBezier() const { return std::holds_alternative<TBezierSegment2D>(FGeometry); }
  /// A line, or a Bezier segment that stays within `tol` of its chord.
  [[nodiscard]] bool IsLinear(double tol = kCoincidence) const;
  /// The chord, for any kind.
  [[nodiscard]] TLine2D Line() const { return {FStart, FEnd}; }
  [[nodiscard]] const TArc2D& Arc() const { return std::get<TArc2D>(FGeometry); }
  [[nodiscard]] const TBezierSegment2D& Bezier() const { return std::get<TBezierSegment2D>(FGeometry); }
  /// 0 unless it is an arc.
  [[nodiscard]] double Bulge() const;

  [[nodiscard]] TPoint2D StartPoint() const { return FStart; }
  [[nodiscard]] TPoint2D EndPoint() const { return FEnd; }
  [[nodiscard]] TPoint2D EvalPoint(double t) const;
  /// The unit direction of travel.
  [[nodiscard]] TPoint2D Tangent(double t) const;
  [[nodiscard]] double CurveLength() const;
  /// The parameter reached after that length from the start, kept within 0..1.
  [[nodiscard]] double ParamOfLength(double length) const;
  [[nodiscard]] TRect2D GetBound() const;
  [[nodiscard]] TClosestPoint GetClosedPointTo(TPoint2D p) const;
  /// The points where the two cross or touch, in order along this one. A shared stretch gives none.
  [[nodiscard]] std::vector<TIntersectPoint2D> Intersect(const TLABSegline& other, double tol = kCoincidence) const;
  /// Appends points after the start, up to and with the end, so that no chord strays further than `tol`.
  void AppendSamples(double tol, TVPolyline2D& points) const;

  [[nodiscard]] TLABSegline SubSegment(double from, double to) const;
  [[nodiscard]] TLABSegline Reversed() const;
  /// For an arc the matrix must be conformal.
  [[nodiscard]] TLABSegline Transformed(const TMatrix2D& matrix) const;

  /// The area between the segment and its chord; positive where the segment runs to the right of the chord.
  [[nodiscard]] double AreaOverChord() const;
  /// The signed angle through which the ray from `p` turns as it follows the segment. `p` must not lie on it.
  [[nodiscard]] double AngleSeenFrom(TPoint2D p) const;

 private:
  /// Not for a Bezier segment.
  [[nodiscard]] TTrack Track() const;

  std::variant<TLine2D, TArc2D, TBezierSegment2D> FGeometry;
  // Kept beside the geometry so that an arc ends exactly where its neighbour begins.
  TPoint2D FStart;
  TPoint2D FEnd;
};

}  // namespace sheetnest
