/*
 * Turns a spline record into a path of lines, arcs and cubic Beziers. `SplinePath` maps the
 * control points and lets `ReadNurbs` check them; if they make no curve, `FitPointPath` lays a
 * smooth cubic spline through the fit points instead. A checked curve goes through `NurbsPath`
 * span by span: `SpanAsArc` is tried first, then `AppendCubics` halves the span until its cubics
 * follow the curve. `Eval` checks nothing itself, so it relies on `ReadNurbs` and on `NurbsPath`
 * skipping empty spans.
 */
#include "platform/kernel/dxf/dxf_spline.h"

#include <algorithm>
#include <array>

namespace sheetnest::dxf {
namespace {

constexpr int kDegree = 71;
constexpr int kKnot = 40;
constexpr int kWeight = 41;
constexpr int kFitPoint = 11;
constexpr int kStartTangent = 12;
constexpr int kEndTangent = 13;
constexpr int kPeriodicBit = 2;

constexpr int kMaxDegree = 15;
constexpr double kFitTolerance = 0.0005;
// A span becomes at most 2^7 = 128 cubics. At that depth a piece is appended even if it still
// misses the tolerance.
constexpr int kMaxSplits = 7;
constexpr std::array kProbes{0.12, 0.25, 0.5, 0.75, 0.88};

struct TWeightedPoint {
  TPoint2D Scaled;  ///< The point times its weight.
  double Weight = 1;
};

struct TNurbs {
  int Degree = 0;
  std::vector<TWeightedPoint> Points;
  std::vector<double> Knots;

  /// The point at `t`, from 0 to 1, of the span that begins at the knot of that index.
  [[nodiscard]] TPoint2D Eval(int span, double t) const {
    const double u = std::lerp(Knots[span], Knots[span + 1], t);
    const int first = span - Degree;
    std::array<TWeightedPoint, kMaxDegree + 1> blend;
    std::copy_n(Points.begin() + first, Degree + 1, blend.begin());
    for (int round = 1; round <= Degree; ++round) {
      // Downwards, since each entry needs its left neighbour as the round before left it.
      for (int i = Degree; i >= round; --i) {
        // The divisor reaches at least from knot `span` to knot `span + 1`, so it is above zero
        // for a span that is not empty.
        const double share = (u - Knots[first + i]) / (Knots[span + 1 + i - round] - Knots[first + i]);
        blend[i] = {Lerp(blend[i - 1].Scaled, blend[i].Scaled, share),
                    std::lerp(blend[i - 1].Weight, blend[i].Weight, share)};
      }
    }
    return blend[Degree].Scaled / blend[Degree].Weight;
  }
};

/// Brings the forms in which programs store knots to the one with as many as points and degree, and one more.
void CompleteKnots(TNurbs& curve, bool closed) {
  auto& [degree, points, knots] = curve;
  const int count = static_cast<int>(points.size());
  if (knots.empty()) {
    // An open curve of degree 3 with 5 points gets 3 3 3 3 4 5 5 5 5, so it starts and ends on its
    // outer points. A closed one gets 0 to 5, a single period that the next step extends.
    const int last = closed ? count : count + degree;
    for (int i = 0; i <= last; ++i) knots.push_back(closed ? i : std::clamp(i, degree, count));
  }
  if (closed && std::ssize(knots) == count + 1) {
    // One period alone: points and knots repeat beyond its ends.
    const double period = knots.back() - knots.front();
    for (int i = 0; i < degree; ++i) points.push_back(points[i]);
    for (int i = 1; i <= degree; ++i) knots.push_back(knots[i] + period);
    // Each insertion shifts the list, so the same index yields the next lower knot: 0 to 5 gains
    // -1, -2 and -3 in front for degree 3.
    for (int i = 0; i < degree; ++i) knots.insert(knots.begin(), knots[count - 1] - period);
  } else if (std::ssize(knots) == count + degree - 1) {
    // The outermost knots shape nothing, and are left out by some.
    knots.insert(knots.begin(), knots.front());
    knots.push_back(knots.back());
  }
}

std::optional<TNurbs> ReadNurbs(const TRecord& spline, const std::vector<TPoint2D>& points, bool closed) {
  TNurbs curve{spline.Integer(kDegree, 3), {}, spline.Floats(kKnot)};
  if (curve.Degree < 1 || curve.Degree > kMaxDegree || std::ssize(points) <= curve.Degree) return std::nullopt;
  std::vector<double> weights = spline.Floats(kWeight);
  // The sizes are compared first, because an empty list has no minimum. One weight that is not
  // positive discards them all, which keeps the divisor in `Eval` above zero.
  if (weights.size() != points.size() || std::ranges::min(weights) <= 0) weights.assign(points.size(), 1);
  for (std::size_t i = 0; i < points.size(); ++i) curve.Points.push_back({points[i] * weights[i], weights[i]});
  CompleteKnots(curve, closed);
  // `Eval` indexes by this count and needs rising knots. Any other list is refused here, and the
  // fit points are tried.
  const bool complete = curve.Knots.size() == curve.Points.size() + curve.Degree + 1;
  return complete && std::ranges::is_sorted(curve.Knots) ? std::optional(curve) : std::nullopt;
}

TLABSegline LineIfStraight(const TBezierSegment2D& bezier) {
  constexpr double kStraight = kFitTolerance / 5;
  if (bezier.IsLinear(kStraight)) return TLine2D{bezier.P0, bezier.P3};
  return bezier;
}

/// Only a rational span can be a true arc.
std::optional<TLABSegline> SpanAsArc(const TNurbs& curve, int span) {
  const auto own_points = std::span(curve.Points).subspan(span - curve.Degree, curve.Degree + 1);
  const auto [lightest, heaviest] = std::ranges::minmax(own_points, {}, &TWeightedPoint::Weight);
  if (lightest.Weight == heaviest.Weight) return std::nullopt;
  const TPoint2D start = curve.Eval(span, 0);
  const TPoint2D middle = curve.Eval(span, 0.5);
  const TPoint2D end = curve.Eval(span, 1);
  // The chords to and from the middle turn by half the sweep, and a bulge is the tangent of a
  // quarter of it. A quarter circle turns by 45 degrees, which gives tan 22.5° = 0.414.
  const double turn = std::atan2((middle - start).CrossMul(end - middle), (middle - start).DotMul(end - middle));
  const TLABSegline arc = TLABSegline::FromBulge(start, end, std::tan(turn / 2));
  const auto is_on_arc = [&](double t) { return arc.GetClosedPointTo(curve.Eval(span, t)).Distance <= kFitTolerance; };
  return std::ranges::all_of(kProbes, is_on_arc) ? std::optional(arc) : std::nullopt;
}

/// The cubic through four evenly spaced points of the stretch, halved until it follows the curve between them too.
void AppendCubics(const TNurbs& curve, int span, double from, double to, int splits, TLABPolyline& path) {
  const auto at = [&](double t) { return curve.Eval(span, std::lerp(from, to, t)); };
  const TPoint2D start = at(0);
  const TPoint2D first = at(1.0 / 3) - start;
  const TPoint2D second = at(2.0 / 3) - start;
  const TPoint2D end = at(1);
  // Solved from the offsets at 1/3 and 2/3 of the stretch. Offsets of 1, 2 and 3 along a line give
  // (18 - 18 + 6) / 6 = 1 and (36 - 9 - 15) / 6 = 2.
  const TBezierSegment2D cubic{start, start + (first * 18 - second * 9 + (end - start) * 2) / 6,
                               start + (second * 18 - first * 9 - (end - start) * 5) / 6, end};
  // Half the tolerance leaves room for `LineIfStraight`: 0.00025 + 0.0001 stays below 0.0005.
  const auto follows = [&](double t) { return cubic.EvalPoint(t).Equals(at(t), kFitTolerance / 2); };
  if (splits < kMaxSplits && !std::ranges::all_of(kProbes, follows)) {
    AppendCubics(curve, span, from, (from + to) / 2, splits + 1, path);
    AppendCubics(curve, span, (from + to) / 2, to, splits + 1, path);
  } else if (const TLABSegline segment = LineIfStraight(cubic); segment.IsBezier() || !start.Equals(end)) {
    // A line without length is dropped, but a Bezier that returns to its start is a loop and
    // stays.
    path.Append({segment});
  }
}

TLABPolyline NurbsPath(const TNurbs& curve) {
  TLABPolyline path;
  for (int span = curve.Degree; span < std::ssize(curve.Points); ++span) {
    if (curve.Knots[span] == curve.Knots[span + 1]) continue;
    if (const auto arc = SpanAsArc(curve, span)) {
      path.Append({*arc});
    } else {
      AppendCubics(curve, span, 0, 1, 0, path);
    }
  }
  return path;
}

/// The derivatives, by chord length, that give a cubic spline through the points a steady curvature. An open end
/// has the given unit tangent or, for a zero one, no curvature. A closed list repeats its first point.
std::vector<TPoint2D> SolveSlopes(const TVPolyline2D& points, TPoint2D start_tangent, TPoint2D end_tangent,
                                  bool closed) {
  // Each sweep at least halves the error.
  constexpr int kSweeps = 48;
  const int last = points.LineCount();
  std::vector<TPoint2D> slopes(points.size());
  const auto blend = [&](int before, int after) {
    const TLine2D in = points.Line(before);
    const TLine2D out = points.Line(after);
    const TPoint2D from_in = in.Vector().Normal() * 3 - slopes[before];
    const TPoint2D from_out = out.Vector().Normal() * 3 - slopes[after + 1];
    // Follows from equal second derivatives on both sides of the point. The shorter chord weighs
    // more: with chords of 1 and 3 the incoming term counts 3/8 and the outgoing one 1/8.
    return (from_in * out.Length() + from_out * in.Length()) / (2 * (in.Length() + out.Length()));
  };
  const auto open_end = [&](TPoint2D tangent, int chord, int inner) {
    return tangent != Org2D ? tangent : (points.Line(chord).Vector().Normal() * 3 - slopes[inner]) / 2;
  };
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    for (int i = 1; i < last; ++i) slopes[i] = blend(i - 1, i);
    slopes[0] = closed ? blend(last - 1, 0) : open_end(start_tangent, 0, 1);
    // Set after the first slope, as both ends of a closed list are the same point and must share
    // one slope.
    slopes[last] = closed ? slopes[0] : open_end(end_tangent, last - 1, last - 1);
  }
  return slopes;
}

std::optional<TLABPolyline> FitPointPath(const TRecord& spline, const TMatrix2D& to_model, bool closed) {
  TVPolyline2D points;
  for (const TPoint2D point : spline.Points(kFitPoint)) points.push_back(CheckedPoint(to_model.Apply(point)));
  // A chord without length has no direction, and two in a row would make `SolveSlopes` divide by
  // zero.
  points.RemoveRepeatedPoints();
  if (points.size() < 2) return std::nullopt;
  if (closed) points.Close();
  const auto tangent = [&](int code) { return to_model.ApplyToVector(spline.Point(code)).Normal(); };
  const std::vector<TPoint2D> slopes = SolveSlopes(points, tangent(kStartTangent), tangent(kEndTangent), closed);
  TLABPolyline path;
  for (int i = 0; i < points.LineCount(); ++i) {
    // A cubic's handle is a third of its end derivative: a unit slope on a chord of 9 puts the
    // control point 3 away.
    const double handle = points.Line(i).Length() / 3;
    path.push_back(LineIfStraight(
        {points[i], points[i] + slopes[i] * handle, points[i + 1] - slopes[i + 1] * handle, points[i + 1]}));
  }
  return path;
}

}  // namespace

std::optional<TLABPolyline> SplinePath(const TRecord& spline, const TMatrix2D& to_model) {
  const bool closed = (spline.Integer(kFlags) & (kClosedBit | kPeriodicBit)) != 0;
  std::vector<TPoint2D> points = spline.Points(kPoint);
  // Mapped before the fit, so that the tolerances hold in the units of the model whatever the
  // scale of `to_model`.
  for (TPoint2D& point : points) point = CheckedPoint(to_model.Apply(point));
  const std::optional<TNurbs> curve = ReadNurbs(spline, points, closed);
  return curve ? NurbsPath(*curve) : FitPointPath(spline, to_model, closed);
}

}  // namespace sheetnest::dxf
