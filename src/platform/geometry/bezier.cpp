/*
 * Evaluates, measures and cuts cubic Bezier curves, and finds where they meet tracks or each
 * other. Extremes, closest points and meetings with a track come from sign changes of polynomials
 * in the parameter, while two Bezier curves are halved until they are flat. Both kinds of
 * intersection go the same way: reject by boxes, collect touching ends, give up on a shared
 * stretch, add candidate parameters, and let `Contacts` keep the real ones. Candidates may
 * therefore be too many or repeated, but must not miss a meeting.
 */
#include "platform/geometry/bezier.h"

#include "platform/geometry/polynomial.h"
#include "platform/geometry/quadrature.h"
#include "platform/geometry/track.h"

namespace sheetnest {
namespace {

// Halving stops at this depth even where a cusp keeps the error from falling. `FindMeetings` gets
// twice as many, since its splits are divided between two curves.
constexpr int kMaxSplits = 24;

// The curve as one polynomial in the parameter for each axis, lowest power first.
struct TCoordinates {
  TPolynomial X;
  TPolynomial Y;

  [[nodiscard]] TPolynomial MagSqr() const { return X * X + Y * Y; }
};

// With `origin` moved to zero, `MagSqr` gives the squared distance from it. Control points at 0,
// 1, 2, 3 on an axis, seen from 0, give b = 3 and c = d = 0, which is plain 3t.
TCoordinates CoordinatesFrom(TPoint2D origin, const TBezierSegment2D& curve) {
  const TPoint2D first = curve.P1 - curve.P0;
  const TPoint2D second = curve.P2 - curve.P1;
  const TPoint2D a = curve.P0 - origin;
  const TPoint2D b = first * 3;
  const TPoint2D c = (second - first) * 3;
  const TPoint2D d = curve.P3 - curve.P2 - second * 2 + first;
  return {{{a.X, b.X, c.X, d.X}}, {{a.Y, b.Y, c.Y, d.Y}}};
}

/// De Casteljau's construction with a parameter of its own for each round.
TPoint2D Blossom(const TBezierSegment2D& curve, double r, double s, double t) {
  // Gives the end without rounding, so that a piece cut up to parameter 1 ends exactly on P3.
  if (r == 1 && s == 1 && t == 1) return curve.P3;
  const TPoint2D middle = Lerp(curve.P1, curve.P2, r);
  return Lerp(Lerp(Lerp(curve.P0, curve.P1, r), middle, s), Lerp(middle, Lerp(curve.P2, curve.P3, r), s), t);
}

// Compares one integral with the sum of its two halves, and splits where they differ too much. The
// allowed error goes by the size of the whole curve, so short pieces are not split for errors that
// hardly count.
double LengthBetween(const TBezierSegment2D& curve, double from, double to, int splits = 0) {
  constexpr double kRelativeError = 1e-11;
  const auto speed = [&](double t) { return curve.Deriv(t).Length(); };
  const double middle = (from + to) / 2;
  const double fine = Integrate(speed, from, middle) + Integrate(speed, middle, to);
  const double size = curve.ControlBound().Width() + curve.ControlBound().Height();
  // The negated comparison also ends the splitting when the difference is not a number.
  if (splits == kMaxSplits || !(std::abs(fine - Integrate(speed, from, to)) > kRelativeError * size)) return fine;
  return LengthBetween(curve, from, middle, splits + 1) + LengthBetween(curve, middle, to, splits + 1);
}

/// Whether `curve` stays on `other` from one parameter to the other.
template <class Curve>
bool RunsAlong(const TBezierSegment2D& curve, double from, double to, const Curve& other, double tol) {
  // The ends of the span are not sampled, as the callers pass parameters already found to touch
  // `other`.
  return std::ranges::all_of(std::initializer_list<double>{0.5, 0.2, 0.8}, [&](double share) {
    return other.GetClosedPointTo(curve.EvalPoint(std::lerp(from, to, share))).Distance <= tol;
  });
}

/// The parameters of `curve` at which an end of one of the two lies on the other, ascending.
template <class Curve>
std::vector<double> TouchingEnds(const TBezierSegment2D& curve, const Curve& other, double tol) {
  std::vector<double> params;
  for (const double end : {0.0, 1.0}) {
    if (other.GetClosedPointTo(curve.EvalPoint(end)).Distance <= tol) params.push_back(end);
    const TClosestPoint foot = curve.GetClosedPointTo(other.EvalPoint(end));
    // An end that touches an end may be noted twice; the callers allow for that.
    if (foot.Distance <= tol) params.push_back(foot.Param);
  }
  std::ranges::sort(params);
  return params;
}

// A stretch in common begins and ends at an end of one of the curves, so the outermost touching
// ends span it. One touch noted twice spans no length and does not count.
template <class Curve>
bool SharesStretch(const TBezierSegment2D& curve, const std::vector<double>& touching_ends, const Curve& other) {
  constexpr double kShortestStretch = 1e-3;
  if (touching_ends.size() < 2) return false;
  const double from = touching_ends.front();
  const double to = touching_ends.back();
  return LengthBetween(curve, from, to) > kShortestStretch && RunsAlong(curve, from, to, other, kCoincidence);
}

/// One hit for each contact among the candidate parameters: the one that lies nearest to `other`.
template <class Curve>
std::vector<TIntersectPoint2D> Contacts(const TBezierSegment2D& curve, std::vector<double> candidates,
                                        const Curve& other, double tol) {
  // The order matters: each candidate is compared only with the last hit before it.
  std::ranges::sort(candidates);
  std::vector<TIntersectPoint2D> hits;
  double last_distance = 0;
  for (const double t : candidates) {
    const TPoint2D point = curve.EvalPoint(t);
    const TClosestPoint foot = other.GetClosedPointTo(point);
    if (foot.Distance > tol) continue;
    // If the curve stays on `other` between two candidates, they belong to one contact. With
    // distances 2e-7 and then 0, the second replaces the first; on a tie the earlier one stays.
    if (!hits.empty() && RunsAlong(curve, hits.back().Param1, t, other, tol)) {
      if (foot.Distance >= last_distance) continue;
      hits.pop_back();
    }
    hits.push_back({t, foot.Param, point});
    last_distance = foot.Distance;
  }
  SortAndMergeHits(hits, tol);
  return hits;
}

/// Halves the two curves until they are flat, and notes where on the first one, which spans from..to, they meet.
void FindMeetings(const TBezierSegment2D& a, double from, double to, const TBezierSegment2D& b, double tol, int splits,
                  std::vector<double>& params) {
  const TRect2D box_a = a.ControlBound();
  const TRect2D box_b = b.ControlBound();
  // A curve lies within the box of its control points, so boxes apart mean no meeting.
  if (!box_a.IntersectWith(box_b, tol)) return;
  // The chords stand in for the curves below, so they may stray only by a small part of the
  // tolerance.
  const double flatness = tol / 8;
  const bool flat_a = a.IsLinear(flatness);
  const bool flat_b = b.IsLinear(flatness);
  if ((flat_a && flat_b) || splits == 2 * kMaxSplits) {
    const auto contact = TLine2D{a.P0, a.P3}.RelationWithSegLine({b.P0, b.P3}, tol, 0);
    if (contact.Relation == TLine2D::TRelation::Apart) return;
    // Takes the meeting back to the parameter of the uncut curve: halfway along a piece from 0.25
    // to 0.5 is 0.375.
    params.push_back(std::lerp(from, to, a.GetClosedPointTo(contact.A).Param));
  } else if (flat_b || (!flat_a && box_a.Width() + box_a.Height() > box_b.Width() + box_b.Height())) {
    // The curve with the larger box is halved, unless it is flat already. A meeting at the joint
    // may turn up in both halves.
    FindMeetings(a.SubSegment(0, 0.5), from, (from + to) / 2, b, tol, splits + 1, params);
    FindMeetings(a.SubSegment(0.5, 1), (from + to) / 2, to, b, tol, splits + 1, params);
  } else {
    // Halving the second curve leaves from..to as it is, since that span belongs to the first.
    FindMeetings(a, from, to, b.SubSegment(0, 0.5), tol, splits + 1, params);
    FindMeetings(a, from, to, b.SubSegment(0.5, 1), tol, splits + 1, params);
  }
}

}  // namespace

TPoint2D TBezierSegment2D::EvalPoint(double t) const { return Blossom(*this, t, t, t); }

TPoint2D TBezierSegment2D::Deriv(double t) const {
  return Lerp(Lerp(P1 - P0, P2 - P1, t), Lerp(P2 - P1, P3 - P2, t), t) * 3;
}

TBezierSegment2D TBezierSegment2D::SubSegment(double from, double to) const {
  // Mixing the two parameters gives the inner control points. For points at 0, 1, 2, 3 the first
  // half gets 0, 0.5, 1, 1.5. Neighbouring pieces evaluate their joint alike, so they leave no
  // gap.
  return {EvalPoint(from), Blossom(*this, from, from, to), Blossom(*this, from, to, to), EvalPoint(to)};
}

bool TBezierSegment2D::IsLinear(double tol) const {
  // The two inner points together never weigh more than this.
  constexpr double kInnerWeight = 0.75;
  // The inner weights add up to 3t(1 - t), at most 0.75 in the middle. Inner points 0.004 off the
  // chord thus bend the curve by 0.003 at most.
  const TLine2D chord{P0, P3};
  return chord.IsOn(P1, tol / kInnerWeight) && chord.IsOn(P2, tol / kInnerWeight);
}

TPoint2D TBezierSegment2D::Tangent(double t) const {
  constexpr double kStandstill = 1e-9;
  // Where the speed is zero, as at the start when P1 equals P0, the second derivative gives the
  // direction. At the end the curve arrives instead of leaving, hence the minus. If that vanishes
  // too, the chord is left.
  const TPoint2D bend = Lerp(P2 - P1 - (P1 - P0), P3 - P2 - (P2 - P1), t);
  for (const TPoint2D direction : {Deriv(t), t < 1 ? bend : -bend}) {
    if (direction.Length() > kStandstill) return direction.Normal();
  }
  return (P3 - P0).Normal();
}

double TBezierSegment2D::CurveLength() const { return LengthBetween(*this, 0, 1); }

double TBezierSegment2D::ParamOfLength(double length) const {
  constexpr int kMaxSteps = 60;
  constexpr double kRelativeError = 1e-12;
  const double whole = CurveLength();
  if (length <= 0) return 0;
  // Past these two tests `whole` is above 0, so the division below is sound even for a curve
  // shrunk to a point.
  if (length >= whole) return 1;
  double low = 0;
  double high = 1;
  double t = length / whole;
  for (int step = 0; step < kMaxSteps; ++step) {
    const double excess = LengthBetween(*this, 0, t) - length;
    if (std::abs(excess) <= kRelativeError * whole) break;
    (excess < 0 ? low : high) = t;
    const double newton = t - excess / Deriv(t).Length();
    // Newton's step is taken only inside the bracket. Where the curve stands still the step is
    // infinite, and halving the bracket takes over.
    t = newton > low && newton < high ? newton : (low + high) / 2;
  }
  return t;
}

TRect2D TBezierSegment2D::GetBound() const {
  TRect2D box = TRect2D::CreateNormalize(P0, P3);
  // With the inner points in the box of the ends, the curve cannot leave it, and no polynomial is
  // needed.
  if (box.Contains(P1) && box.Contains(P2)) return box;
  const TCoordinates coordinates = CoordinatesFrom(P0, *this);
  for (const double t : coordinates.X.Derivative().SignChanges()) box.Extend(EvalPoint(t));
  for (const double t : coordinates.Y.Derivative().SignChanges()) box.Extend(EvalPoint(t));
  return box;
}

// Cheaper than `GetBound` and never smaller, which is enough for ruling out a meeting.
TRect2D TBezierSegment2D::ControlBound() const {
  TRect2D box = TRect2D::CreateNormalize(P0, P3);
  box.Extend(TRect2D::CreateNormalize(P1, P2));
  return box;
}

TClosestPoint TBezierSegment2D::GetClosedPointTo(TPoint2D p) const {
  // The squared distance is least at an end or where its derivative changes sign. The start is the
  // first best; the other end is added below.
  std::vector<double> candidates = CoordinatesFrom(p, *this).MagSqr().Derivative().SignChanges();
  candidates.push_back(1);
  TClosestPoint best{P0, 0, P0.DistanceTo(p)};
  for (const double t : candidates) {
    const TPoint2D point = EvalPoint(t);
    // On a tie the earlier candidate stays, so a point nearest to the joint of a closed curve gets
    // parameter 0, not 1.
    if (point.DistanceTo(p) < best.Distance) best = {point, t, point.DistanceTo(p)};
  }
  return best;
}

std::vector<TIntersectPoint2D> TBezierSegment2D::Intersect(const TTrack& track, double tol) const {
  if (!ControlBound().IntersectWith(track.GetBound(), tol)) return {};
  std::vector<double> candidates = TouchingEnds(*this, track, tol);
  // Curves that run together have no single points to report, so the result is empty.
  if (SharesStretch(*this, candidates, track)) return {};
  const TCoordinates offset = CoordinatesFrom(track.Start, *this);
  // Zero on the whole line or circle that carries the track, and positive to its left. With
  // heading (1, 0), curvature 0.5 and offset (2, 2) it is 2 - 8 * 0.25 = 0. Hits beyond the ends
  // of the track are dropped later by their distance.
  const TPolynomial side =
      offset.Y * track.Heading.X + offset.X * -track.Heading.Y + offset.MagSqr() * (-track.Curvature / 2);
  // Crossings change the side; tangencies are among its turning points.
  for (const double t : side.SignChanges()) candidates.push_back(t);
  for (const double t : side.Derivative().SignChanges()) candidates.push_back(t);
  return Contacts(*this, std::move(candidates), track, tol);
}

std::vector<TIntersectPoint2D> TBezierSegment2D::Intersect(const TBezierSegment2D& other, double tol) const {
  if (!ControlBound().IntersectWith(other.ControlBound(), tol)) return {};
  std::vector<double> candidates = TouchingEnds(*this, other, tol);
  if (SharesStretch(*this, candidates, other)) return {};
  // A tolerance of 0 would leave bent pieces no flatness to reach, and only the split limit would
  // end the halving. `Contacts` still judges by the tolerance of the caller.
  FindMeetings(*this, 0, 1, other, std::max(tol, kCoincidence), 0, candidates);
  return Contacts(*this, std::move(candidates), other, tol);
}

}  // namespace sheetnest
