/*
 * Builds arcs from centres or bulges, cuts, turns and moves them, and finds where they meet other
 * curves. Bounds, closest points and intersections are left to `TTrack`, made from the arc for
 * each call. A circle is handled as an arc of one full turn from angle 0.
 */
#include "platform/geometry/arc.h"

#include "platform/geometry/track.h"

namespace sheetnest {

TArc2D TArc2D::CreateCenter(TPoint2D center, TPoint2D start, TPoint2D end, bool counter_clockwise) {
  const TPoint2D from = start - center;
  const TPoint2D to = end - center;
  // Swapping the two directions measures the clockwise turn, whose sign is put on in the result.
  double sweep = counter_clockwise ? to.AngleFrom(from) : from.AngleFrom(to);
  // The angle between equal ends cannot tell a full turn from none, so the full turn is chosen
  // here.
  if (start.Equals(end)) sweep = kTwoPi;
  return {center, from.Length(), from.Angle(), counter_clockwise ? sweep : -sweep};
}

TArc2D TArc2D::FromBulge(TPoint2D start, TPoint2D end, double bulge) {
  const TPoint2D chord = end - start;
  // For ends (0, 0) and (2, 0) a bulge of 1 makes the second term 0: the centre is (1, 0), the
  // radius 2 * 2 / 4 = 1, the sweep 4 * atan(1) = pi. A negative bulge mirrors the centre across
  // the chord.
  const TPoint2D to_center = chord / 2 + chord.TurnedLeft() * ((1 / bulge - bulge) / 4);
  const double radius = chord.Length() * std::abs(1 / bulge + bulge) / 4;
  return {start + to_center, radius, (-to_center).Angle(), 4 * std::atan(bulge)};
}

bool TArc2D::IsClosed(double tol) const {
  // The gap is measured along the circle. Without the test against half a turn, any arc of a tiny
  // circle would count as closed.
  return std::abs(SweepAngle) > kPi && (kTwoPi - std::abs(SweepAngle)) * Radius <= tol;
}

double TArc2D::EndAngle() const { return RadNormalize(StartAngle + SweepAngle); }

double TArc2D::Bulge() const { return std::tan(SweepAngle / 4); }

TRect2D TArc2D::GetBound() const {
  return std::abs(SweepAngle) >= kTwoPi ? TCircle2D{Center, Radius}.GetBound() : TTrack::Of(*this).GetBound();
}

TClosestPoint TArc2D::GetClosedPointTo(TPoint2D p) const { return TTrack::Of(*this).GetClosedPointTo(p); }

TArc2D TArc2D::ReversedArc() const { return {Center, Radius, EndAngle(), -SweepAngle}; }

TArc2D TArc2D::TranslatedArc(TPoint2D by) const { return {Center + by, Radius, RadNormalize(StartAngle), SweepAngle}; }

TArc2D TArc2D::SubArc(double from, double to) const {
  // Half of a quarter turn, from 0.5 to 1, starts pi/4 further on and sweeps pi/4. Swapped shares
  // give the same piece run backwards.
  return {Center, Radius, RadNormalize(StartAngle + from * SweepAngle), (to - from) * SweepAngle};
}

TArc2D TArc2D::Transformed(const TMatrix2D& matrix) const {
  // A mirroring turns angle a into rotation - a, so the sweep changes sign as well.
  const double sense = matrix.IsMirroring() ? -1 : 1;
  return {matrix.Apply(Center), Radius * matrix.GetScale(), RadNormalize(matrix.GetRotation() + sense * StartAngle),
          sense * SweepAngle};
}

std::vector<TIntersectPoint2D> TArc2D::Intersect(const TLine2D& line, double tol) const {
  return TTrack::Of(*this).Intersect(TTrack::Of(line), tol);
}

std::vector<TIntersectPoint2D> TArc2D::Intersect(const TArc2D& arc, double tol) const {
  if (Center.Equals(arc.Center, tol) && FloatEquals(Radius, arc.Radius, tol)) return {};
  return TTrack::Of(*this).Intersect(TTrack::Of(arc), tol);
}

double TCircle2D::ParamOfPoint(TPoint2D p) const {
  const double angle = (p - Center).Angle();
  // A point at a quarter turn has parameter 0.25 on a counter-clockwise circle, and 0.75 on a
  // clockwise one.
  return (Clockwise ? RadNormalize(-angle) : angle) / kTwoPi;
}

std::vector<TIntersectPoint2D> TCircle2D::Intersect(const TLine2D& line) const { return ToArc().Intersect(line); }

std::vector<TIntersectPoint2D> TCircle2D::Intersect(const TCircle2D& circle) const {
  return ToArc().Intersect(circle.ToArc());
}

}  // namespace sheetnest
