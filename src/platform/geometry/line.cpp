/*
 * Works out how straight segments lie to points and to each other. Two segments are first solved
 * as endless lines, and when that crossing falls outside either of them, their ends are tried
 * against the tolerance instead. The contact test looks for a shared stretch before it settles for
 * a single point.
 */
#include "platform/geometry/line.h"

namespace sheetnest {
namespace {

constexpr double kParallelSine = 1e-12;

double DistanceFromEndless(const TLine2D& line, TPoint2D p) {
  return std::abs(line.Vector().Normal().CrossMul(p - line.StartPoint));
}

/// The end of either segment that lies nearest to the other segment, if that is within `tol`.
std::optional<TIntersectPoint2D> TouchingEnd(const TLine2D& a, const TLine2D& b, double tol) {
  std::optional<TIntersectPoint2D> best;
  const auto offer = [&](double distance, const TIntersectPoint2D& touch) {
    // The first candidate may lie exactly at the tolerance; a later one must be strictly nearer,
    // so on a tie the earlier end stays.
    if (best ? distance >= tol : distance > tol) return;
    tol = distance;
    best = touch;
  };
  for (const auto& [t, end] : {std::pair{0.0, a.StartPoint}, std::pair{1.0, a.EndPoint}}) {
    const TClosestPoint foot = b.GetClosedPointTo(end);
    offer(foot.Distance, {t, foot.Param, end});
  }
  for (const auto& [t, end] : {std::pair{0.0, b.StartPoint}, std::pair{1.0, b.EndPoint}}) {
    const TClosestPoint foot = a.GetClosedPointTo(end);
    offer(foot.Distance, {foot.Param, t, foot.Point});
  }
  return best;
}

}  // namespace

TLine2D TLine2D::Extended(double at_start, double at_end) const {
  const TPoint2D direction = Vector().Normal();
  return {StartPoint - direction * at_start, EndPoint + direction * at_end};
}

double TLine2D::ParamOfPoint(TPoint2D p) const {
  const double length_squared = Vector().MagSqr();
  // A segment without length gets parameter 0, which makes its start the nearest point.
  return length_squared > 0 ? (p - StartPoint).DotMul(Vector()) / length_squared : 0;
}

TClosestPoint TLine2D::GetClosedPointTo(TPoint2D p) const {
  const double t = std::clamp(ParamOfPoint(p), 0.0, 1.0);
  // Interpolation at 1 may miss the end by a rounding error, so the stored end is returned itself.
  const TPoint2D foot = t == 1 ? EndPoint : EvalPoint(t);
  return {foot, t, foot.DistanceTo(p)};
}

bool TLine2D::IsOn(TPoint2D p, double tol) const { return GetClosedPointTo(p).Distance <= tol; }

std::optional<TIntersectPoint2D> TLine2D::Intersect(const TLine2D& other, double tol) const {
  if (!GetBound().IntersectWith(other.GetBound(), tol)) return std::nullopt;
  // Rounding turns a short segment far from the origin by more than any fixed angle, so the reach counts too.
  const double reach = std::max(StartPoint.Length(), other.StartPoint.Length());
  const double length = Length();
  const double other_length = other.Length();
  const double noise = 4 * std::numeric_limits<double>::epsilon() * reach * (length + other_length);
  const double cross = Vector().CrossMul(other.Vector());
  if (std::abs(cross) <= kParallelSine * length * other_length + noise) return std::nullopt;

  const TPoint2D between = other.StartPoint - StartPoint;
  // For (0,0)-(4,0) and (1,-1)-(1,3), `cross` is 16 and both numerators are 4, so t and u are 0.25
  // and the point is (1,0).
  const double t = between.CrossMul(other.Vector()) / cross;
  const double u = between.CrossMul(Vector()) / cross;
  if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return TIntersectPoint2D{t, u, EvalPoint(t)};
  return TouchingEnd(*this, other, tol);
}

TLine2D::TContact TLine2D::RelationWithSegLine(const TLine2D& other, double distance_tol, double angle_tol) const {
  if (Vector().IsParallelTo(other.Vector(), std::max(angle_tol, kParallelSine))) {
    const double first = ParamOfPoint(other.StartPoint);
    const double second = ParamOfPoint(other.EndPoint);
    // Clamping cuts the other segment to this one: (0,0)-(10,0) against (14,0)-(4,0) has
    // parameters 1.4 and 0.4, which leaves (4,0) to (10,0). Segments lying apart on one line clamp
    // to the same end and so show no overlap.
    const TPoint2D a = EvalPoint(std::clamp(std::min(first, second), 0.0, 1.0));
    const TPoint2D b = EvalPoint(std::clamp(std::max(first, second), 0.0, 1.0));
    const bool on_one_line = std::max(DistanceFromEndless(other, a), DistanceFromEndless(other, b)) <= distance_tol;
    if (on_one_line && !a.Equals(b, distance_tol)) return {TRelation::Overlapping, a, b};
  }
  if (!GetBound().IntersectWith(other.GetBound(), distance_tol)) return {};
  auto touch = Intersect(other, distance_tol);
  // `Intersect` gives nothing for parallel segments, so two that merely meet end to end are found
  // here and count as crossing.
  if (!touch) touch = TouchingEnd(*this, other, distance_tol);
  return touch ? TContact{TRelation::Crossing, touch->Point, touch->Point} : TContact{};
}

}  // namespace sheetnest
