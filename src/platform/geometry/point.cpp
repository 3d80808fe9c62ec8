/*
 * Covers the vector operations that need a root or trigonometry; a zero vector gets a defined
 * result from each.
 */
#include "platform/geometry/point.h"

namespace sheetnest {

TPoint2D TPoint2D::Normal(double tol) const {
  const double length = Length();
  return length > tol ? *this / length : TPoint2D{};
}

TPoint2D TPoint2D::Rotated(double angle) const { return *this * std::cos(angle) + TurnedLeft() * std::sin(angle); }

double TPoint2D::Angle() const { return X == 0 && Y == 0 ? 0 : RadNormalize(std::atan2(Y, X)); }

double TPoint2D::AngleFrom(TPoint2D other) const {
  return TPoint2D{other.DotMul(*this), other.CrossMul(*this)}.Angle();
}

bool TPoint2D::IsParallelTo(TPoint2D other, double tol, bool same_sense) const {
  if (same_sense && DotMul(other) < 0) return false;
  // Multiplying by both lengths instead of dividing makes a zero vector parallel to everything.
  return std::abs(CrossMul(other)) <= tol * Length() * other.Length();
}

}  // namespace sheetnest
