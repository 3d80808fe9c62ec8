/*
 * Gives lines, arcs and cubic Bezier curves one set of operations by branching on the kind of
 * geometry held. The end points are stored beside the geometry, and evaluation, sampling, reversal
 * and transformation hand on those stored points, so that rounding in an arc's centre and angles
 * opens no gap between joined segments. Most arc queries go through a TTrack made from the arc and
 * its stored ends. Curves without a closed formula are halved recursively, up to a fixed depth.
 */
#include "platform/geometry/segment.h"

#include "platform/geometry/quadrature.h"
#include "platform/geometry/track.h"

namespace sheetnest {
namespace {

// Below this the rounding error of an arc's centre exceeds the height of the arc.
constexpr double kFlatBulge = 1e-8;
constexpr double kFinestSampling = kCoincidence / 10;
// Bounds what a few bytes of a file can cost. A circle of 20 m across is still followed to three microns.
constexpr int kMaxSampleSplits = 12;

int ChordCount(const TArc2D& arc, double tol) {
  // Even a circle smaller than the tolerance keeps a round outline and most of its area.
  constexpr double kWidestStep = kPi / 4;
  constexpr double kMaxChords = 1 << kMaxSampleSplits;
  // A chord over the angle s leaves a height of 2r sin^2(s / 4), solved here for s. With radius 10
  // and tolerance 0.05 the step is about 0.2, so a half turn takes 16 chords.
  const double step = std::min(4 * std::asin(std::sqrt(std::min(tol / (2 * arc.Radius), 1.0))), kWidestStep);
  const double count = std::ceil(std::abs(arc.SweepAngle) / step);
  // The limit is applied while the count is still a double, since casting a value too large for
  // int is undefined. An arc without sweep still gets one chord.
  return count > 1 ? static_cast<int>(std::min(count, kMaxChords)) : 1;
}

void AppendBezierSamples(const TBezierSegment2D& curve, double tol, int splits, TVPolyline2D& points) {
  // Adds only the end of each flat piece, so the caller supplies the start. Twelve halvings allow
  // 4096 points at most.
  if (splits == kMaxSampleSplits || curve.IsLinear(tol)) {
    points.push_back(curve.P3);
    return;
  }
  AppendBezierSamples(curve.SubSegment(0, 0.5), tol, splits + 1, points);
  AppendBezierSamples(curve.SubSegment(0.5, 1), tol, splits + 1, points);
}

/// x - sin x, without the cancellation near 0.
double ExcessOverSine(double x) {
  constexpr double kSeriesLimit = 0.05;
  if (std::abs(x) > kSeriesLimit) return x - std::sin(x);
  const double square = x * x;
  // Near 0 the two terms agree in their leading digits: at 0.001 they differ by only about
  // 1.7e-10. The nested form is the Taylor series, and at the limit of 0.05 the first term left
  // out is below 1e-17 of the result.
  return x * square / 6 * (1 - square / 20 * (1 - square / 42 * (1 - square / 72)));
}

// The signed turn from one point to the other as seen from the eye, at most a half turn either
// way.
double ChordAngle(TPoint2D eye, TPoint2D from, TPoint2D to) {
  return std::atan2((from - eye).CrossMul(to - eye), (from - eye).DotMul(to - eye));
}

double BezierAngle(TPoint2D eye, const TBezierSegment2D& curve, int splits) {
  constexpr int kMaxAngleSplits = 48;
  // The curve stays within the hull of its control points, so from outside their box it cannot
  // pass around the eye and is seen under the same angle as its chord. The depth limit ends the
  // halving for an eye on the curve itself.
  if (splits == kMaxAngleSplits || !curve.ControlBound().Contains(eye)) return ChordAngle(eye, curve.P0, curve.P3);
  return BezierAngle(eye, curve.SubSegment(0, 0.5), splits + 1) +
         BezierAngle(eye, curve.SubSegment(0.5, 1), splits + 1);
}

std::vector<TIntersectPoint2D> WithRolesSwapped(std::vector<TIntersectPoint2D> hits) {
  for (TIntersectPoint2D& hit : hits) std::swap(hit.Param1, hit.Param2);
  // The hits came ordered along the other curve and must be put in order along this one.
  std::ranges::stable_sort(hits, {}, &TIntersectPoint2D::Param1);
  return hits;
}

}  // namespace

TLABSegline::TLABSegline(const TLine2D& line) : FGeometry(line), FStart(line.StartPoint), FEnd(line.EndPoint) {}

// A full circle reuses its start as its end, so that it closes exactly instead of up to rounding.
TLABSegline::TLABSegline(const TArc2D& arc)
    : TLABSegline(arc, arc.StartPoint(), std::abs(arc.SweepAngle) >= kTwoPi ? arc.StartPoint() : arc.EndPoint()) {}

TLABSegline::TLABSegline(const TBezierSegment2D& bezier) : FGeometry(bezier), FStart(bezier.P0), FEnd(bezier.P3) {}

TLABSegline::TLABSegline(const TArc2D& arc, TPoint2D start, TPoint2D end) : FGeometry(arc), FStart(start), FEnd(end) {}

TLABSegline TLABSegline::FromBulge(TPoint2D start, TPoint2D end, double bulge) {
  // Coinciding ends leave no chord for an arc to stand on.
  if (std::abs(bulge) < kFlatBulge || start == end) return TLine2D{start, end};
  return {TArc2D::FromBulge(start, end, bulge), start, end};
}

// Serves lines and arcs only; callers branch off Bezier curves before they ask for a track.
TTrack TLABSegline::Track() const { return IsArc() ? TTrack::Of(Arc(), FStart, FEnd) : TTrack::Of(Line()); }

bool TLABSegline::IsLinear(double tol) const { return IsLine() || (IsBezier() && Bezier().IsLinear(tol)); }

double TLABSegline::Bulge() const { return IsArc() ? Arc().Bulge() : 0; }

TPoint2D TLABSegline::EvalPoint(double t) const {
  // The exact stored ends are returned here, which keeps neighbouring segments joined without a
  // gap.
  if (t == 0) return FStart;
  if (t == 1) return FEnd;
  if (IsLine()) return Line().EvalPoint(t);
  return IsArc() ? Track().EvalPoint(t) : Bezier().EvalPoint(t);
}

TPoint2D TLABSegline::Tangent(double t) const {
  if (IsLine()) return Line().Vector().Normal();
  return IsArc() ? Track().Tangent(t) : Bezier().Tangent(t);
}

double TLABSegline::CurveLength() const {
  if (IsLine()) return Line().Length();
  return IsArc() ? Arc().CurveLength() : Bezier().CurveLength();
}

double TLABSegline::ParamOfLength(double length) const {
  if (IsBezier()) return Bezier().ParamOfLength(length);
  // Lines and arcs run at constant speed, so the share of the length is the parameter. Lengths
  // outside the curve are clamped to 0 and 1.
  return length > 0 ? std::min(length / CurveLength(), 1.0) : 0;
}

TRect2D TLABSegline::GetBound() const {
  if (IsLine()) return Line().GetBound();
  if (IsBezier()) return Bezier().GetBound();
  return Arc().IsClosed(0) ? Arc().GetBound() : Track().GetBound();
}

TClosestPoint TLABSegline::GetClosedPointTo(TPoint2D p) const {
  if (IsLine()) return Line().GetClosedPointTo(p);
  return IsArc() ? Track().GetClosedPointTo(p) : Bezier().GetClosedPointTo(p);
}

std::vector<TIntersectPoint2D> TLABSegline::Intersect(const TLABSegline& other, double tol) const {
  if (IsBezier()) {
    return other.IsBezier() ? Bezier().Intersect(other.Bezier(), tol) : Bezier().Intersect(other.Track(), tol);
  }
  // The nested call has the Bezier curve as its own object and takes the branch above, so the swap
  // happens once.
  if (other.IsBezier()) return WithRolesSwapped(other.Intersect(*this, tol));
  return Track().Intersect(other.Track(), tol);
}

// Leaves out the start point, so segments sampled in a row give each joint once; the caller adds
// the very first point.
void TLABSegline::AppendSamples(double tol, TVPolyline2D& points) const {
  // Raising a tolerance of zero also keeps ChordCount from dividing by a step of zero.
  tol = std::max(kFinestSampling, tol);
  if (IsBezier()) {
    AppendBezierSamples(Bezier(), tol, 0, points);
    return;
  }
  if (IsArc()) {
    const TTrack track = Track();
    const int count = ChordCount(Arc(), tol);
    for (int i = 1; i < count; ++i) points.push_back(track.EvalPoint(static_cast<double>(i) / count));
  }
  points.push_back(FEnd);
}

TLABSegline TLABSegline::SubSegment(double from, double to) const {
  if (from == 0 && to == 1) return *this;
  if (IsLine()) return TLine2D{EvalPoint(from), EvalPoint(to)};
  if (IsBezier()) return Bezier().SubSegment(from, to);
  return {Arc().SubArc(from, to), EvalPoint(from), EvalPoint(to)};
}

TLABSegline TLABSegline::Reversed() const {
  if (IsLine()) return Line().Reversed();
  // The inner control points trade places, or the curve would change its shape.
  if (IsBezier()) return TBezierSegment2D{FEnd, Bezier().P2, Bezier().P1, FStart};
  return {Arc().ReversedArc(), FEnd, FStart};
}

TLABSegline TLABSegline::Transformed(const TMatrix2D& matrix) const {
  const TPoint2D start = matrix.Apply(FStart);
  const TPoint2D end = matrix.Apply(FEnd);
  if (IsLine()) return TLine2D{start, end};
  if (IsBezier()) return TBezierSegment2D{start, matrix.Apply(Bezier().P1), matrix.Apply(Bezier().P2), end};
  return {Arc().Transformed(matrix), start, end};
}

double TLABSegline::AreaOverChord() const {
  if (IsLine()) return 0;
  // The signed area between arc and chord is r^2 (s - sin s) / 2 for a sweep s; a
  // counter-clockwise half circle of radius 2 gives 2 pi.
  if (IsArc()) return Arc().Radius * Arc().Radius * ExcessOverSine(Arc().SweepAngle) / 2;
  // With the start moved to the origin, the chord back to it adds nothing to the integral, and a
  // curve far out loses no digits. The integrand has a degree of five at most, so the quadrature
  // is exact apart from rounding.
  const TBezierSegment2D local{Org2D, Bezier().P1 - FStart, Bezier().P2 - FStart, FEnd - FStart};
  return Integrate([&](double t) { return local.EvalPoint(t).CrossMul(local.Deriv(t)); }, 0, 1) / 2;
}

double TLABSegline::AngleSeenFrom(TPoint2D p) const {
  if (IsLine()) return ChordAngle(p, FStart, FEnd);
  if (IsBezier()) return BezierAngle(p, Bezier(), 0);
  const double sweep = Arc().SweepAngle;
  // Halving brings a sweep down to a half turn or less, which the reasoning below depends on. A
  // full circle becomes two half turns.
  if (std::abs(sweep) > kPi) return SubSegment(0, 0.5).AngleSeenFrom(p) + SubSegment(0.5, 1).AngleSeenFrom(p);
  // From inside its circle a half turn at most is seen under 0 to 270 degrees, always in its own sense.
  const double sense = sweep < 0 ? -1 : 1;
  const double angle = ChordAngle(p, FStart, FEnd);
  // ChordAngle cannot exceed a half turn, so between chord and arc a true 270 degrees arrives as
  // -90 and needs a full turn added. The bound of -45 degrees lies between such values and 0, so
  // rounding near 0 adds no turn. The side test leaves out points beyond the arc.
  const bool behind_chord = sense * angle < -kPi / 4 && sense * Track().SideDistance(p) > 0;
  return behind_chord ? angle + sense * kTwoPi : angle;
}

}  // namespace sheetnest
