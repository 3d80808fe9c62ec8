/*
 * Joins the ends of an open polyline by reworking its first and last segments alone.
 * `CloseNearlyClosed` hands a copy of the path to `TEndCloser`, which picks a case by whether the
 * end segments are lines or arcs, seeks a crossing of the two extended segments and moves both
 * ends there. Where an arc is involved and nothing crosses, an end that runs flatly along the
 * other segment can be trimmed instead. The polyline gets the new vertices only after a successful
 * attempt.
 */
#include "definition/polyline_closing.h"

#include <algorithm>

namespace sheetnest {
namespace {

constexpr int kFewestSegments = 3;
/// An arc whose radius is no more than this many gaps is not extended.
constexpr double kLeastRadiusToGap = 5;

// The rise of the arc over its chord: a half circle with a chord of 10 and a bulge of 1 gives 5.
// Coinciding ends give a huge height, so that a full circle never passes for a flat stretch.
double ArcHeight(const TArc2D& arc) {
  constexpr double kHeightOfFullTurn = 1e6;
  const double chord = arc.StartPoint().DistanceTo(arc.EndPoint());
  return chord <= kCoincidence ? kHeightOfFullTurn : chord / 2 * std::abs(arc.Bulge());
}

bool IsInterior(double param) { return !FloatEquals(param, 0) && !FloatEquals(param, 1); }

TLABSegline ArcBetween(const TArc2D& pattern, TPoint2D start, TPoint2D end) {
  return {TArc2D::CreateCenter(pattern.Center, start, end, !pattern.IsClockwise()), start, end};
}

/// Works on the first and the last segment of a path. Each case answers whether the path is to be closed; whatever
/// gap is left then is bridged by a line.
class TEndCloser {
 public:
  TEndCloser(TLABPolyline& path, double gap, double same)
      : FPath(path), FGap(gap), FSame(same), FAnchor(path.StartPoint()), FMayExtend(path.IsClosed(gap)) {}

  bool Close() {
    if (FPath.front().IsArc()) return FPath.back().IsArc() ? CloseArcs() : CloseArcAndLine();
    if (FPath.back().IsLine()) return CloseLines();
    // Turned round, the path starts with its arc and ends with its line, as `CloseArcAndLine`
    // requires; the second reversal restores the drawn direction.
    FPath.Reverse();
    const bool closes = CloseArcAndLine();
    FPath.Reverse();
    return closes;
  }

 private:
  [[nodiscard]] bool EndsMeet() const { return FPath.IsClosed(std::max(FSame, kCoincidence)); }

  [[nodiscard]] TArc2D ExtendedAtEnd(TArc2D arc) const {
    if (arc.Radius <= kLeastRadiusToGap * FGap) return arc;
    // Lengthens the arc by slightly less than the gap: a radius of 10 and a gap of 1 add about 0.1
    // radians. The cap keeps the arc from passing a full turn.
    const double sweep = std::abs(arc.SweepAngle) + 2 * std::atan(FGap / 2 / arc.Radius);
    arc.SweepAngle = std::copysign(std::min(sweep, kTwoPi), arc.SweepAngle);
    return arc;
  }

  [[nodiscard]] TArc2D ExtendedFirstArc() const {
    return ExtendedAtEnd(FPath.front().Arc().ReversedArc()).ReversedArc();
  }

  void MoveEndsTo(TPoint2D point) {
    TLABSegline& first = FPath.front();
    TLABSegline& last = FPath.back();
    first = first.IsArc() ? ArcBetween(first.Arc(), point, first.EndPoint()) : TLine2D{point, first.EndPoint()};
    last = last.IsArc() ? ArcBetween(last.Arc(), last.StartPoint(), point) : TLine2D{last.StartPoint(), point};
  }

  /// Of two crossings the one further along the first arc is preferred.
  bool MeetAtCrossing(const std::vector<TIntersectPoint2D>& crossings) {
    // Needs at least one crossing. When neither lies within the gap of the drawn start, the path
    // stays open, since the callers return this answer without trying to trim.
    const TPoint2D point = (crossings.back().Point.Equals(FAnchor, FGap) ? crossings.back() : crossings.front()).Point;
    if (!point.Equals(FAnchor, FGap)) return false;
    MoveEndsTo(point);
    return true;
  }

  bool CloseLines() {
    if (!FMayExtend) return false;
    const TLine2D first = FPath.front().Line().Extended(FGap, 0);
    const auto corner = first.Intersect(FPath.back().Line().Extended(0, FGap));
    if (corner && corner->Point.Equals(first.StartPoint, FGap + kCoincidence)) MoveEndsTo(corner->Point);
    // Parallel lines have no corner, yet they still close when their drawn ends lie within `same`.
    return EndsMeet();
  }

  bool CloseArcAndLine() {
    const TLine2D line = FPath.back().Line();
    if (FMayExtend) {
      const std::vector<TIntersectPoint2D> crossings = ExtendedFirstArc().Intersect(line.Extended(0, FGap));
      if (!crossings.empty()) return MeetAtCrossing(crossings);
    }
    const TArc2D& arc = FPath.front().Arc();
    const TClosestPoint foot = line.GetClosedPointTo(arc.StartPoint());
    // The arc is reversed because `RunsOnto` looks at the stretch up to an arc's end, and here the
    // stretch at its start matters.
    if (foot.Distance <= FSame && RunsOnto(arc.ReversedArc(), line.EndPoint)) {
      FPath.back() = TLine2D{line.StartPoint, foot.Point};
    }
    return EndsMeet();
  }

  bool CloseArcs() {
    if (!FMayExtend) return false;
    const TArc2D first = FPath.front().Arc();
    const TArc2D last = FPath.back().Arc();
    const std::vector<TIntersectPoint2D> crossings = ExtendedFirstArc().Intersect(ExtendedAtEnd(last));
    if (!crossings.empty()) return MeetAtCrossing(crossings);
    const TClosestPoint foot = first.GetClosedPointTo(last.EndPoint());
    if (RunsOnto(last, first.StartPoint()) && foot.Distance <= FSame &&
        ArcHeight(first.SubArc(0, foot.Param)) <= FSame) {
      FPath.front() = ArcBetween(first, foot.Point, first.EndPoint());
    }
    return EndsMeet();
  }

  /// Whether the point lies on the arc, with only a flat stretch of the arc beyond it.
  [[nodiscard]] bool RunsOnto(const TArc2D& arc, TPoint2D point) const {
    const TClosestPoint foot = arc.GetClosedPointTo(point);
    return foot.Distance <= FSame && IsInterior(foot.Param) && ArcHeight(arc.SubArc(foot.Param, 1)) <= FSame;
  }

  TLABPolyline& FPath;
  double FGap;
  double FSame;
  TPoint2D FAnchor;  ///< The first vertex as it was drawn.
  bool FMayExtend;
};

}  // namespace

void CloseNearlyClosed(TWyxLwPolyline& polyline, double gap, double same) {
  if (polyline.GetClosedFlag() || polyline.GetSemgentCount() < kFewestSegments || polyline.CheckClosed()) return;
  TLABPolyline path = polyline.GetPath();
  if (TEndCloser(path, gap, same).Close()) polyline.SetVertices(New<TWyxLwPolyline>(path)->GetVertices(), true);
}

}  // namespace sheetnest
