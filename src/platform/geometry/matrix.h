#pragma once

#include "platform/geometry/point.h"
#include "platform/geometry/rect.h"

namespace sheetnest {

/// An affine map: x' = XX x + XY y + Offset.X, y' = YX x + YY y + Offset.Y. A default one is the identity.
/// Each changing operation applies its step after what the matrix does already:
/// `TMatrix2D().Rotate(angle).Translate(offset)` turns a point and then moves it.
struct TMatrix2D {
  double XX = 1;
  double XY = 0;
  double YX = 0;
  double YY = 1;
  TPoint2D Offset;

  /// Quarter turns are exact.
  TMatrix2D& Rotate(double angle, TPoint2D center = {});
  TMatrix2D& Translate(TPoint2D by);
  TMatrix2D& Scale(double x_factor, double y_factor);
  TMatrix2D& Multiply(const TMatrix2D& next);
  /// Replaces the matrix by the reflection in the line through the two points.
  TMatrix2D& SetToMirroringLine(TPoint2D a, TPoint2D b);

  [[nodiscard]] TPoint2D ApplyToVector(TPoint2D v) const { return {XX * v.X + XY * v.Y, YX * v.X + YY * v.Y}; }
  [[nodiscard]] TPoint2D Apply(TPoint2D p) const { return ApplyToVector(p) + Offset; }
  /// The box around the mapped corners.
  [[nodiscard]] TRect2D Apply(const TRect2D& box) const;
  /// Throws `EGraphics` for a matrix that flattens the plane.
  [[nodiscard]] TMatrix2D Inverse() const;

  [[nodiscard]] double Determinant() const { return XX * YY - XY * YX; }
  [[nodiscard]] bool IsMirroring() const { return Determinant() < 0; }
  [[nodiscard]] bool IsIdentity() const;
  /// Whether circles stay circles: a turn, a move, a reflection and one scale for both axes.
  [[nodiscard]] bool CheckConformal() const;
  /// The direction and the length that the unit x vector gets.
  [[nodiscard]] double GetRotation() const;
  [[nodiscard]] double GetScale() const;
};

}  // namespace sheetnest
