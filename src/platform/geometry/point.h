#pragma once

#include <cmath>

#include "platform/geometry/tolerance.h"

namespace sheetnest {

/// A position or a vector.
struct TPoint2D {
  double X = 0;
  double Y = 0;

  [[nodiscard]] static TPoint2D FromPolar(double radius, double angle) {
    return {radius * std::cos(angle), radius * std::sin(angle)};
  }

  bool operator==(const TPoint2D&) const = default;
  constexpr TPoint2D operator-() const { return {-X, -Y}; }
  constexpr TPoint2D operator+(TPoint2D other) const { return {X + other.X, Y + other.Y}; }
  constexpr TPoint2D operator-(TPoint2D other) const { return {X - other.X, Y - other.Y}; }
  constexpr TPoint2D operator*(double factor) const { return {X * factor, Y * factor}; }
  constexpr TPoint2D operator/(double divisor) const { return {X / divisor, Y / divisor}; }
  constexpr TPoint2D& operator+=(TPoint2D other) { return *this = *this + other; }
  constexpr TPoint2D& operator-=(TPoint2D other) { return *this = *this - other; }

  [[nodiscard]] constexpr double DotMul(TPoint2D other) const { return X * other.X + Y * other.Y; }
  /// Positive when `other` points to the left of this vector.
  [[nodiscard]] constexpr double CrossMul(TPoint2D other) const { return X * other.Y - Y * other.X; }
  [[nodiscard]] constexpr double MagSqr() const { return DotMul(*this); }
  [[nodiscard]] double Length() const { return std::sqrt(MagSqr()); }
  [[nodiscard]] double DistanceTo(TPoint2D other) const { return (*this - other).Length(); }
  [[nodiscard]] bool Equals(TPoint2D other, double tol = kCoincidence) const {
    return (*this - other).MagSqr() <= tol * tol;
  }
  /// The unit vector; the zero vector for one no longer than `tol`.
  [[nodiscard]] TPoint2D Normal(double tol = 1e-12) const;
  [[nodiscard]] constexpr TPoint2D TurnedLeft() const { return {-Y, X}; }
  [[nodiscard]] constexpr TPoint2D TurnedRight() const { return {Y, -X}; }
  [[nodiscard]] TPoint2D Rotated(double angle) const;
  /// The direction, in [0, 2 pi).
  [[nodiscard]] double Angle() const;
  /// The counter-clockwise turn from `other` to this vector, in [0, 2 pi).
  [[nodiscard]] double AngleFrom(TPoint2D other) const;
  /// Whether the sine of the angle between the two is at most `tol`; opposite vectors count unless `same_sense`.
  [[nodiscard]] bool IsParallelTo(TPoint2D other, double tol, bool same_sense = false) const;
};

inline constexpr TPoint2D Org2D{};

[[nodiscard]] constexpr TPoint2D Lerp(TPoint2D from, TPoint2D to, double t) { return from + (to - from) * t; }
[[nodiscard]] constexpr TPoint2D MidPoint(TPoint2D a, TPoint2D b) { return (a + b) / 2; }

struct TPoint3D {
  double X = 0;
  double Y = 0;
  double Z = 0;

  bool operator==(const TPoint3D&) const = default;
};

/// The point of a curve that is nearest to a given one.
struct TClosestPoint {
  TPoint2D Point;
  double Param = 0;
  double Distance = 0;
};

/// A point that two curves share: `Param1` is its parameter on the curve that was asked, `Param2` on the argument.
struct TIntersectPoint2D {
  double Param1 = 0;
  double Param2 = 0;
  TPoint2D Point;
};

}  // namespace sheetnest
