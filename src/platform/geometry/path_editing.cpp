/*
 * Changes paths and converts between kinds of segments. Bezier segments become pairs of tangent
 * arcs by trying a fit, probing its distance and halving the curve where it fails; arcs become
 * Bezier segments before a map that would turn circles into ellipses. Smoothing passes over the
 * path once with a growing straight run and then looks at the seam of a closed path separately.
 * The edits that rebuild a path work on a local result and swap it in at the end.
 */
#include <array>
#include <optional>

#include "platform/geometry/path.h"

namespace sheetnest {
namespace {

/// The bulge of the arc over `chord` that leaves in the direction `heading`.
double BulgeLeaving(TPoint2D heading, TPoint2D chord) {
  // The angle between tangent and chord is half the sweep, and the bulge is the tangent of a
  // quarter of it. Heading (1,0) with chord (1,1) means 45 degrees, a sweep of 90 and a bulge of
  // about 0.414.
  return std::tan(std::atan2(heading.CrossMul(chord), heading.DotMul(chord)) / 2);
}

using TBiarc = std::array<TLABSegline, 2>;

/// Two arcs that touch each other and have the curve's ends and end directions, with tangent legs of equal length.
std::optional<TBiarc> FitBiarc(const TBezierSegment2D& curve) {
  const TPoint2D chord = curve.P3 - curve.P0;
  const TPoint2D leaving = curve.Tangent(0);
  const TPoint2D arriving = curve.Tangent(1);
  // An end direction at a right angle to the chord or pointing against it gives no usable pair;
  // the caller then halves the curve, which straightens the parts.
  if (chord.DotMul(leaving) <= 0 || chord.DotMul(arriving) <= 0) return std::nullopt;
  const double along = chord.DotMul(leaving + arriving);
  // Positive root of the condition that the two inner leg ends lie 2 * leg apart. This form has no
  // division by the difference of the directions, so parallel ends work: chord (4,0) with both
  // directions (1,0) gives 16 / (8 + 8) = 1.
  const double leg =
      chord.MagSqr() / (along + std::sqrt(along * along + (leaving - arriving).MagSqr() * chord.MagSqr()));
  const TPoint2D joint = MidPoint(curve.P0 + leaving * leg, curve.P3 - arriving * leg);
  // The second arc is known by its arriving direction, so its angle is measured from the far end
  // and the sign turns round.
  return TBiarc{TLABSegline::FromBulge(curve.P0, joint, BulgeLeaving(leaving, joint - curve.P0)),
                TLABSegline::FromBulge(joint, curve.P3, -BulgeLeaving(arriving, curve.P3 - joint))};
}

bool Follows(const TBiarc& arcs, const TBezierSegment2D& curve, double tol) {
  constexpr int kProbes = 16;
  // Leaves room for what happens between the probes.
  constexpr double kSafety = 0.8;
  // The ends need no probe, since the arcs pass through them by construction.
  for (int i = 1; i < kProbes; ++i) {
    const TPoint2D probe = curve.EvalPoint(static_cast<double>(i) / kProbes);
    const double distance =
        std::min(arcs[0].GetClosedPointTo(probe).Distance, arcs[1].GetClosedPointTo(probe).Distance);
    if (distance > kSafety * tol) return false;
  }
  return true;
}

void AppendAsArcs(const TBezierSegment2D& curve, double tol, int splits, TLABPolyline& path) {
  constexpr int kMaxArcSplits = 14;
  // The straightness test uses `kCoincidence` rather than `tol`, so a gentle curve becomes arcs
  // and not a visible chain of chords. The depth limit ends the recursion at no more than 2^14 =
  // 16384 pieces.
  if (splits == kMaxArcSplits || curve.IsLinear(kCoincidence)) {
    path.emplace_back(TLine2D{curve.P0, curve.P3});
  } else if (const auto arcs = FitBiarc(curve); arcs && Follows(*arcs, curve, tol)) {
    path.insert(path.end(), arcs->begin(), arcs->end());
  } else {
    AppendAsArcs(curve.SubSegment(0, 0.5), tol, splits + 1, path);
    AppendAsArcs(curve.SubSegment(0.5, 1), tol, splits + 1, path);
  }
}

void AppendAsBeziers(const TLABSegline& arc, TLABPolyline& path) {
  // At this step a cubic strays from the circle by less than a ten-millionth of the radius.
  constexpr double kWidestStep = kPi / 8;
  const double sweep = std::abs(arc.Arc().SweepAngle);
  // A full circle gives 16 pieces and a quarter gives 4; an arc without sweep still gives one.
  const int count = std::max(1, static_cast<int>(std::ceil(sweep / kWidestStep)));
  const double handle = arc.Arc().Radius * std::tan(sweep / count / 4) * 4 / 3;
  for (int i = 0; i < count; ++i) {
    const double from = 1.0 * i / count;
    const double to = (i + 1.0) / count;
    const TPoint2D start = arc.EvalPoint(from);
    const TPoint2D end = arc.EvalPoint(to);
    // Tangents point along the travel, so the unsigned handle length suits both directions of
    // turning.
    path.emplace_back(TBezierSegment2D{start, start + arc.Tangent(from) * handle, end - arc.Tangent(to) * handle, end});
  }
}

/// A line that grows for as long as every vertex it has swallowed stays within the tolerance. Each vertex narrows
/// the fan of directions in which the end may lie, so a gentle curve is not flattened step by step.
class TStraightRun {
 public:
  TStraightRun(const TLine2D& first, double tol) : FLine(first), FAxis(first.Vector()), FTolerance(tol) {}

  [[nodiscard]] const TLine2D& Line() const { return FLine; }

  bool ExtendTo(TPoint2D end) {
    // The angle by which the end may turn while the last vertex stays within tolerance: about 0.01
    // for a length of 10 and a tolerance of 0.1. The cap keeps the arcsine defined for lines
    // shorter than the tolerance.
    const double slack = std::asin(std::min(FTolerance / FLine.Length(), 1.0));
    // The fan narrows before the new end is judged, even if that end is then refused, so a run is
    // finished after its first refusal.
    FLowest = std::max(FLowest, Bearing(FLine.EndPoint) - slack);
    FHighest = std::min(FHighest, Bearing(FLine.EndPoint) + slack);
    // A path that doubles back on itself must keep its turning point.
    const bool onward = (end - FLine.EndPoint).DotMul(FLine.Vector()) > 0;
    if (!onward || Bearing(end) < FLowest || Bearing(end) > FHighest) return false;
    FLine.EndPoint = end;
    return true;
  }

 private:
  [[nodiscard]] double Bearing(TPoint2D p) const {
    return std::atan2(FAxis.CrossMul(p - FLine.StartPoint), FAxis.DotMul(p - FLine.StartPoint));
  }

  TLine2D FLine;
  // Stays the direction of the first line while the run grows, so bearings taken at different
  // times can be compared.
  TPoint2D FAxis;
  double FTolerance;
  double FLowest = -kPi;
  double FHighest = kPi;
};

void MergeAcrossSeam(TLABPolyline& path, double tol) {
  // With fewer than three segments, a merge would leave a single line, which does not count as
  // closed.
  if (path.size() < 3 || !path.IsClosed() || !path.front().IsLinear(tol) || !path.back().IsLinear(tol)) return;
  TStraightRun run(path.back().Line(), tol);
  if (!run.ExtendTo(path.front().EndPoint())) return;
  // The merged line replaces the first segment, so the path now starts where its last segment did,
  // and parameters taken earlier no longer fit.
  path.front() = run.Line();
  path.pop_back();
}

}  // namespace

TLABPolyline TLABPolyline::Bezier2Arcs(double tol) const {
  TLABPolyline result;
  result.reserve(size());
  for (const TLABSegline& segment : *this) {
    if (segment.IsBezier()) {
      // A tolerance below `kCoincidence`, zero included, is raised to it, since a finer fit could
      // exhaust the splitting.
      AppendAsArcs(segment.Bezier(), std::max(kCoincidence, tol), 0, result);
    } else {
      result.push_back(segment);
    }
  }
  return result;
}

void TLABPolyline::Append(const TLABPolyline& next) {
  if (next.empty()) return;
  // A vector cannot insert a range of its own elements, so appending a path to itself goes through
  // a copy.
  if (&next == this) return Append(TLABPolyline(next));
  if (!empty() && !EndPoint().Equals(next.StartPoint())) emplace_back(TLine2D{EndPoint(), next.StartPoint()});
  insert(end(), next.begin(), next.end());
}

void TLABPolyline::Reverse() {
  std::reverse(begin(), end());
  // Reversing the order alone would leave the segments pointing against the new direction of
  // travel.
  for (TLABSegline& segment : *this) segment = segment.Reversed();
}

void TLABPolyline::Transform(const TMatrix2D& matrix) {
  if (!matrix.CheckConformal()) {
    TLABPolyline without_arcs;
    for (const TLABSegline& segment : *this) {
      if (segment.IsArc()) {
        // An affine map carries a Bezier segment over exactly by its control points, which an
        // arc's centre and radius cannot do for an ellipse. One arc may become several segments,
        // so later parameters shift.
        AppendAsBeziers(segment, without_arcs);
      } else {
        without_arcs.push_back(segment);
      }
    }
    swap(without_arcs);
  }
  for (TLABSegline& segment : *this) segment = segment.Transformed(matrix);
}

void TLABPolyline::CollinearSmooth(double tol) {
  TLABPolyline result;
  std::optional<TStraightRun> run;
  for (const TLABSegline& segment : *this) {
    if (segment.CurveLength() <= kCoincidence) continue;
    if (!segment.IsLinear(tol)) {
      // A curve ends the run, so straight pieces on its two sides are not joined across it.
      run.reset();
      result.push_back(segment);
    } else if (run && run->ExtendTo(segment.EndPoint())) {
      // While a run exists its line is the last element of the result, which is why that element
      // can be overwritten.
      result.back() = run->Line();
    } else {
      run.emplace(segment.Line(), tol);
      // The segment itself is stored, so a nearly straight arc or Bezier segment keeps its form
      // unless a neighbour joins it.
      result.push_back(segment);
    }
  }
  MergeAcrossSeam(result, tol);
  swap(result);
}

}  // namespace sheetnest
