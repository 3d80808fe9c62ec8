/*
 * Builds, combines and inverts affine maps. Turns, scalings and other maps are composed through
 * one multiplication that applies the new step last, while a turn or reflection about a point
 * first gets the offset that holds that point still. The queries judge the linear part by the
 * images of the two unit vectors, which are its columns.
 */
#include "platform/geometry/matrix.h"

#include "platform/base/errors.h"

namespace sheetnest {
namespace {

constexpr double kRoundingNoise = 1e-12;
constexpr double kConformalTolerance = 1e-9;

TPoint2D DirectionWithExactQuarters(double angle) {
  constexpr double kQuarterNoise = 1e-14;
  const TPoint2D direction = TPoint2D::FromPolar(1, angle);
  // Sine and cosine of a rounded quarter turn leave a tiny remainder instead of 0; snapping it
  // keeps axis-parallel lines axis-parallel.
  if (std::abs(direction.X) < kQuarterNoise) return {0, std::copysign(1.0, direction.Y)};
  if (std::abs(direction.Y) < kQuarterNoise) return {std::copysign(1.0, direction.X), 0};
  return direction;
}

/// The map with the given linear part that leaves `fixed` where it is.
TMatrix2D About(TPoint2D fixed, TMatrix2D linear) {
  linear.Offset = fixed - linear.ApplyToVector(fixed);
  return linear;
}

}  // namespace

TMatrix2D& TMatrix2D::Rotate(double angle, TPoint2D center) {
  const auto [cosine, sine] = DirectionWithExactQuarters(angle);
  return Multiply(About(center, {cosine, -sine, sine, cosine}));
}

TMatrix2D& TMatrix2D::Translate(TPoint2D by) {
  Offset += by;
  return *this;
}

TMatrix2D& TMatrix2D::Scale(double x_factor, double y_factor) { return Multiply({x_factor, 0, 0, y_factor}); }

TMatrix2D& TMatrix2D::Multiply(const TMatrix2D& next) {
  const TPoint2D x_axis = next.ApplyToVector({XX, YX});
  const TPoint2D y_axis = next.ApplyToVector({XY, YY});
  // The right side is complete before the assignment, so a matrix may be multiplied by itself.
  return *this = {x_axis.X, y_axis.X, x_axis.Y, y_axis.Y, next.Apply(Offset)};
}

TMatrix2D& TMatrix2D::SetToMirroringLine(TPoint2D a, TPoint2D b) {
  const TPoint2D axis = b - a;
  if (axis.MagSqr() == 0) throw EGraphics("A mirror line needs two different points");
  // These are the cosine and sine of twice the axis angle, found without trigonometry: the axis
  // (1,1) gives 0 and 1, which swaps x and y.
  const double cosine = (axis.X * axis.X - axis.Y * axis.Y) / axis.MagSqr();
  const double sine = 2 * axis.X * axis.Y / axis.MagSqr();
  return *this = About(a, {cosine, sine, sine, -cosine});
}

TRect2D TMatrix2D::Apply(const TRect2D& box) const {
  if (!box.IsValid()) return {};
  TRect2D mapped = TRect2D::CreateNormalize(Apply(box.MinPoint()), Apply(box.MaxPoint()));
  // After a turn the extremes may come from the other two corners, so all four are needed.
  mapped.Extend(Apply(TPoint2D{box.XMin, box.YMax}));
  mapped.Extend(Apply(TPoint2D{box.XMax, box.YMin}));
  return mapped;
}

TMatrix2D TMatrix2D::Inverse() const {
  const double determinant = Determinant();
  // The bound grows with the column lengths, so a uniform scale of 1e-6 still has an inverse
  // although its determinant is 1e-12. The negated comparison also refuses NaN.
  if (!(std::abs(determinant) > kRoundingNoise * std::hypot(XX, YX) * std::hypot(XY, YY))) {
    throw EGraphics("A matrix that flattens the plane has no inverse");
  }
  TMatrix2D inverse{YY / determinant, -XY / determinant, -YX / determinant, XX / determinant};
  inverse.Offset = -inverse.ApplyToVector(Offset);
  return inverse;
}

bool TMatrix2D::IsIdentity() const {
  return TPoint2D{XX, YX}.Equals({1, 0}, kRoundingNoise) && TPoint2D{XY, YY}.Equals({0, 1}, kRoundingNoise) &&
         Offset.Equals(Org2D, kConformalTolerance);
}

bool TMatrix2D::CheckConformal() const {
  const TPoint2D x_axis{XX, YX};
  // A conformal map sends the y axis to the x axis turned a quarter, to the right if it mirrors.
  const TPoint2D square_y_axis = IsMirroring() ? x_axis.TurnedRight() : x_axis.TurnedLeft();
  return GetScale() > 0 && square_y_axis.Equals({XY, YY}, kConformalTolerance * GetScale());
}

double TMatrix2D::GetRotation() const { return TPoint2D{XX, YX}.Angle(); }

double TMatrix2D::GetScale() const { return std::hypot(XX, YX); }

}  // namespace sheetnest
