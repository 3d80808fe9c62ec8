#pragma once

#include <vector>

#include "platform/geometry/line.h"

namespace sheetnest {

struct TCircle2D;

/// A circular arc, with parameter 0 at its start and 1 at its end.
struct TArc2D {
  TPoint2D Center;
  double Radius = 0;
  double StartAngle = 0;
  double SweepAngle = 0;  ///< Positive is counter-clockwise; a full turn at most.

  /// The radius is that of `start`. Equal ends give a full turn.
  [[nodiscard]] static TArc2D CreateCenter(TPoint2D center, TPoint2D start, TPoint2D end, bool counter_clockwise);
  /// The bulge is the tangent of a quarter of the sweep, and must not be 0.
  [[nodiscard]] static TArc2D FromBulge(TPoint2D start, TPoint2D end, double bulge);

  bool operator==(const TArc2D&) const = default;
  [[nodiscard]] bool IsClockwise() const { return SweepAngle < 0; }
  [[nodiscard]] bool IsClosed(double tol = kCoincidence) const;
  /// In [0, 2 pi).
  [[nodiscard]] double EndAngle() const;
  [[nodiscard]] double Bulge() const;
  [[nodiscard]] double CurveLength() const { return Radius * std::abs(SweepAngle); }
  [[nodiscard]] TPoint2D PointAtAngle(double angle) const { return Center + TPoint2D::FromPolar(Radius, angle); }
  [[nodiscard]] TPoint2D EvalPoint(double t) const { return PointAtAngle(StartAngle + t * SweepAngle); }
  [[nodiscard]] TPoint2D StartPoint() const { return EvalPoint(0); }
  [[nodiscard]] TPoint2D EndPoint() const { return EvalPoint(1); }
  [[nodiscard]] TRect2D GetBound() const;
  [[nodiscard]] TClosestPoint GetClosedPointTo(TPoint2D p) const;

  // Start angles of the arcs made here lie in [0, 2 pi).
  [[nodiscard]] TArc2D ReversedArc() const;
  [[nodiscard]] TArc2D TranslatedArc(TPoint2D by) const;
  [[nodiscard]] TArc2D SubArc(double from, double to) const;
  /// The matrix must be conformal.
  [[nodiscard]] TArc2D Transformed(const TMatrix2D& matrix) const;

  /// None, one or two points, in order along this arc. Arcs of one circle give none.
  [[nodiscard]] std::vector<TIntersectPoint2D> Intersect(const TLine2D& line, double tol = kCoincidence) const;
  [[nodiscard]] std::vector<TIntersectPoint2D> Intersect(const TArc2D& arc, double tol = kCoincidence) const;
};

/// A circle with a direction. Its parameter runs from 0 to 1 over one turn, beginning at angle 0.
struct TCircle2D {
  TPoint2D Center;
  double Radius = 0;
  bool Clockwise = false;

  bool operator==(const TCircle2D&) const = default;
  [[nodiscard]] TArc2D ToArc() const { return {Center, Radius, 0, Clockwise ? -kTwoPi : kTwoPi}; }
  [[nodiscard]] TRect2D GetBound() const { return TRect2D::AtPoint(Center).InflatedRect(Radius); }
  [[nodiscard]] double ParamOfPoint(TPoint2D p) const;
  [[nodiscard]] std::vector<TIntersectPoint2D> Intersect(const TLine2D& line) const;
  [[nodiscard]] std::vector<TIntersectPoint2D> Intersect(const TCircle2D& circle) const;
};

}  // namespace sheetnest
