/*
 * Collects what is cut in a part as paths with a spatial index, and answers two questions about
 * them: how the outline must grow to hold cuts that leave it, and whether a hole is free of other
 * cuts. Both rest on TIndexedLoop, which samples a loop into short edges and tells on which side
 * of it a segment runs. Anything within the stray tolerance of a loop counts as on it, neither
 * inside nor outside. The cuts are gathered in the constructor, and their positions serve as index
 * keys afterwards.
 */
#include "model/parts/part_cuts.h"

#include <algorithm>
#include <array>

#include "model/parts/shape_loops.h"
#include "platform/algorithms/clipping.h"
#include "platform/algorithms/convex_hull.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

/// A stroke that strays no further than this from a contour lies on it. Strokes are also sampled this finely.
constexpr double kStrayTolerance = 0.01;
/// Covers what sampling takes off a stroke.
constexpr double kStrayAllowance = 2 * kStrayTolerance;
/// Fine enough to leave the stray tolerance its meaning.
constexpr double kEdgeTolerance = kStrayTolerance / 5;

/// One loop around the region: its own where it hangs together, else its convex hull.
TVPolyline2D LoopAround(const TVPolyline2DList& region) {
  TVHPolygonList islands = NormalizePaths(region);
  // The first path of an island is its outer loop; openings are dropped, since a single loop is
  // wanted.
  if (islands.size() == 1) return std::move(islands.front().front());
  TVPolyline2D points;
  for (const TVHPolygon& island : islands) points.insert(points.end(), island.front().begin(), island.front().end());
  return TConvexHullCalculator::CalcConvexHull(points);
}

}  // namespace

TPartCuts::TIndexedLoop::TIndexedLoop(const TGeLoop& loop)
    : FLoop(loop), FPoints(loop.Sample(kEdgeTolerance)), FBox(loop.GetBound()) {
  // Without closing, the edge back to the start could be absent and SideOf would miscount its
  // crossings.
  FPoints.Close();
  for (int edge = 0; edge < FPoints.LineCount(); ++edge) FEdges.Insert(edge, FPoints.Line(edge).GetBound());
  for (int segment = 0; segment < std::ssize(FLoop); ++segment) FSegments.Insert(segment, FLoop[segment].GetBound());
}

bool TPartCuts::TIndexedLoop::IsOwnSegment(const TLABSegline& segment) const {
  // Two lines, arcs or cubic curves that meet at five points of their parameters are one.
  constexpr std::array kProbes{0.0, 0.25, 0.5, 0.75, 1.0};
  const auto same = [&](const TLABSegline& own, bool reversed) {
    return std::ranges::all_of(
        kProbes, [&](double t) { return own.EvalPoint(reversed ? 1 - t : t).Equals(segment.EvalPoint(t)); });
  };
  return std::ranges::any_of(FSegments.Search(segment.GetBound(), kCoincidence),
                             [&](int index) { return same(FLoop[index], false) || same(FLoop[index], true); });
}

// Counts the edges that a ray to the right crosses; an odd number means inside.
TPointRelation TPartCuts::TIndexedLoop::SideOf(TPoint2D point) const {
  bool inside = false;
  // A point to the right of the loop gets a ray of no length instead of a reversed box.
  const TRect2D ray{point.X, point.Y, std::max(point.X, FBox.XMax), point.Y};
  for (const int index : FEdges.Search(ray, kStrayTolerance)) {
    const TLine2D edge = FPoints.Line(index);
    // The widened search brings in edges close to the point on either side, so a boundary point is
    // recognised before the parity is used.
    if (edge.IsOn(point, kStrayTolerance)) return TPointRelation::OnBoundary;
    const bool ends_above = edge.EndPoint.Y > point.Y;
    // An end level with the ray counts as below it, so a corner shared by two edges is not counted
    // twice, and level edges are not counted at all.
    const bool spans_ray = ends_above != (edge.StartPoint.Y > point.Y);
    // Drops edges to the left of the point. In a square from 0 to 10 drawn counterclockwise, the
    // point (5, 5) and the right edge, going up, give a cross product of 50, so that edge counts.
    if (spans_ray && ends_above == (edge.Vector().CrossMul(point - edge.StartPoint) > 0)) inside = !inside;
  }
  return inside ? TPointRelation::Inside : TPointRelation::Outside;
}

bool TPartCuts::TIndexedLoop::IsReachedOn(TPointRelation side, const TLABSegline& segment) const {
  // A cut along the outline is most often the outline itself, which the sampled edges would cross at every point.
  if (IsOwnSegment(segment)) return false;
  // Between two crossings the segment stays on one side.
  std::vector<double> params{0, 1};
  for (const int edge : FEdges.Search(segment.GetBound())) {
    for (const TIntersectPoint2D& crossing : segment.Intersect(FPoints.Line(edge))) params.push_back(crossing.Param1);
  }
  std::ranges::sort(params);
  for (std::size_t i = 1; i < params.size(); ++i) {
    // Testing one point per stretch is enough: a crossing at 0.4 leaves the stretches 0 to 0.4 and
    // 0.4 to 1, tested at 0.2 and 0.7.
    if (SideOf(segment.EvalPoint((params[i - 1] + params[i]) / 2)) == side) return true;
  }
  // A short stretch can have its middle within the tolerance and its tip beyond it, so the ends
  // are tested too.
  return SideOf(segment.StartPoint()) == side || SideOf(segment.EndPoint()) == side;
}

bool TPartCuts::TIndexedLoop::IsReachedOn(TPointRelation side, const TLABPolyline& path) const {
  return std::ranges::any_of(path, [&](const TLABSegline& segment) { return IsReachedOn(side, segment); });
}

TPartCuts::TPartCuts(const TWyxBlock& part, const TWyxCurve& contour) : FContour(contour.GetPath()) {
  for (const TWyxShape* shape : part.GetShapes().Live()) {
    AddShape(*shape, shape == &contour || shape->GetKind() == kOutlineKind);
  }
  // Has to come before the indexing, which stores positions in FCuts; removing a cut later would
  // shift them.
  std::erase_if(FCuts, [](const TCut& cut) { return cut.Path.empty(); });
  for (int i = 0; i < std::ssize(FCuts); ++i) FCutIndex.Insert(i, FCuts[i].Path.GetBound());
}

void TPartCuts::AddShape(const TWyxShape& shape, bool on_outline) {
  if (const auto* insert = As<TWyxInsert>(shape); insert && !insert->IsFlyScan()) {
    // An insert is taken apart so that each leaf is judged by its own port and path. Leaves do not
    // count as outline.
    for (const TWyxShape* leaf : insert->GetLeaves()) AddShape(*leaf, false);
    return;
  }
  if (IsUncutPort(shape.GetChannelPort()) || shape.GetIsBeveLingShape() == kBevelPass) return;
  if (const auto* curve = As<TWyxCurve>(shape)) {
    FCuts.push_back({&shape, curve->GetCompensationPathIfExist().GetPath(), on_outline});
    // Rings carry no shape, so IsFreeHole does not skip a hole's own rings along with the hole.
    for (const TBezierSegment2D& ring : GetRingsOf(*curve)) FCuts.push_back({nullptr, {TLABSegline(ring)}});
  } else if (const auto* text = As<TWyxText>(shape)) {
    // The hull stands for the whole text, so the gaps between its letters count as occupied too.
    FCuts.push_back({&shape, TLABPolyline::FromPoints(text->GetConvexHull())});
  } else {
    TGeoGeometry geometry;
    shape.Draw(geometry, false);
    for (TLABPolyline& path : geometry.Paths) FCuts.push_back({&shape, std::move(path)});
  }
}

std::optional<TVPolyline2D> TPartCuts::EnlargeOutline(const TGeLoop& outline) const {
  const TIndexedLoop indexed(outline);
  TVPolyline2DList region;
  for (const TCut& cut : FCuts) {
    // Cuts inside the outline or on it add nothing; if no cut leaves it, the region stays empty
    // and no new outline is returned.
    if (!indexed.IsReachedOn(TPointRelation::Outside, cut.Path)) continue;
    const TVPolyline2DList band = ThickenOpenPoly(cut.Path.Sample(kStrayTolerance), kStrayAllowance);
    region.insert(region.end(), band.begin(), band.end());
  }
  if (region.empty()) return std::nullopt;
  // Grown by the same allowance as the bands, so that sampling does not cut into the true outline.
  region.push_back(TPolyOffsetter::OffsetOutline(outline.Sample(kStrayTolerance), kStrayAllowance, TJoinType::Miter));
  return LoopAround(region);
}

bool TPartCuts::Encloses(const TCut& cut, const TGeLoop& loop) {
  if (!cut.Path.IsClosed() || !cut.Path.GetBound().Contains(loop.GetBound(), kStrayTolerance)) return false;
  // Built on first need and kept with the cut, as the same cut may be tested against many holes.
  if (!cut.Indexed) cut.Indexed.emplace(cut.Path);
  return !cut.Indexed->IsReachedOn(TPointRelation::Outside, loop);
}

bool TPartCuts::IsFreeHole(const TWyxCurve& hole) const {
  // A second copy of the outline reaches to neither side of it.
  if (!FContour.IsReachedOn(TPointRelation::Inside, hole.GetPath()) ||
      FContour.IsReachedOn(TPointRelation::Outside, hole.GetPath())) {
    return false;
  }
  const TGeLoop& loop = hole.GetCompensationPathIfExist().GetPath();
  std::vector<int> near = FCutIndex.Search(loop.GetBound());
  // The outline surrounds every hole and the hole coincides with itself, so either would make the
  // answer false each time.
  std::erase_if(near, [&](int index) { return FCuts[index].Shape == &hole || FCuts[index].OnOutline; });
  if (near.empty()) return true;
  const TIndexedLoop indexed(loop);
  return std::ranges::none_of(near, [&](int index) {
    // Both directions matter: a cut may run around the hole without entering it. A second copy of
    // the hole counts as enclosing it, so neither of the two is free.
    return Encloses(FCuts[index], loop) || indexed.IsReachedOn(TPointRelation::Inside, FCuts[index].Path);
  });
}

}  // namespace sheetnest
