#include "model/parts/part_cuts.h"

#include <algorithm>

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

TRTree<int> IndexSegments(const TLABPolyline& path) {
  TRTree<int> index;
  for (int i = 0; i < std::ssize(path); ++i) index.Insert(i, path[i].GetBound());
  return index;
}

/// Whether some of the path lies clearly inside, or clearly outside, the loop.
bool ReachesSide(const TLABPolyline& path, const TGeLoop& loop, TPointRelation side) {
  std::vector<double> params;
  for (int i = 0; i <= std::ssize(path); ++i) params.push_back(i);
  for (const TIntersectPoint2D& crossing : path.Intersect(loop)) params.push_back(crossing.Param1);
  std::ranges::sort(params);

  const auto is_there = [&](double param) {
    return loop.RelationWithPoint(path.EvalPoint(param), kStrayTolerance) == side;
  };
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (is_there(params[i]) || (i > 0 && is_there((params[i - 1] + params[i]) / 2))) return true;
  }
  return false;
}

/// As above, but one point decides for a path that comes near none of the loop's segments.
bool ReachesSide(const TLABPolyline& path, const TGeLoop& loop, const TRTree<int>& segments, TPointRelation side) {
  if (!segments.Search(path.GetBound(), kStrayTolerance).empty()) return ReachesSide(path, loop, side);
  return loop.RelationWithPoint(path.StartPoint()) == side;
}

/// One loop around the region: its own where it hangs together, else its convex hull.
TVPolyline2D LoopAround(const TVPolyline2DList& region) {
  TVHPolygonList islands = NormalizePaths(region);
  if (islands.size() == 1) return std::move(islands.front().front());
  TVPolyline2D points;
  for (const TVHPolygon& island : islands) points.insert(points.end(), island.front().begin(), island.front().end());
  return TConvexHullCalculator::CalcConvexHull(points);
}

}  // namespace

TPartCuts::TPartCuts(const TWyxBlock& part) {
  const TWyxCurve* contour = part.GetOuterContour();
  if (contour) FContour = contour->GetPath();
  FContourIndex = IndexSegments(FContour);
  for (const TWyxShape* shape : part.GetShapes().Live()) {
    AddShape(*shape, shape == contour || shape->GetKind() == kOutlineKind);
  }
  std::erase_if(FCuts, [](const TCut& cut) { return cut.Path.empty(); });
  for (int i = 0; i < std::ssize(FCuts); ++i) FCutIndex.Insert(i, FCuts[i].Path.GetBound());
}

void TPartCuts::AddShape(const TWyxShape& shape, bool on_outline) {
  if (const auto* insert = As<TWyxInsert>(shape); insert && !insert->IsFlyScan()) {
    for (const TWyxShape* leaf : insert->GetLeaves()) AddShape(*leaf, false);
    return;
  }
  if (IsUncutPort(shape.GetChannelPort()) || shape.GetIsBeveLingShape() == kBevelPass) return;
  if (const auto* curve = As<TWyxCurve>(shape)) {
    FCuts.push_back({&shape, curve->GetCompensationPathIfExist().GetPath(), on_outline});
    for (const TBezierSegment2D& ring : GetRingsOf(*curve)) FCuts.push_back({nullptr, {TLABSegline(ring)}});
  } else if (const auto* text = As<TWyxText>(shape)) {
    FCuts.push_back({&shape, TLABPolyline::FromPoints(text->GetConvexHull())});
  } else {
    TGeoGeometry geometry;
    shape.Draw(geometry, false);
    for (TLABPolyline& path : geometry.Paths) FCuts.push_back({&shape, std::move(path)});
  }
}

std::optional<TVPolyline2D> TPartCuts::EnlargeOutline(const TGeLoop& outline) const {
  const TRTree<int> segments = IndexSegments(outline);
  const auto leaves_outline = [&](const TCut& cut) {
    if (!cut.OnOutline) return ReachesSide(cut.Path, outline, segments, TPointRelation::Outside);
    // A piece of the outline is either followed by it or was left out whole.
    const TPoint2D middle = cut.Path.EvalPoint(cut.Path.EndParam() / 2);
    return outline.RelationWithPoint(middle, kStrayTolerance) == TPointRelation::Outside;
  };
  TVPolyline2DList region;
  for (const TCut& cut : FCuts) {
    if (leaves_outline(cut)) {
      for (TVPolyline2D& loop : ThickenOpenPoly(cut.Path.Sample(kStrayTolerance), kStrayAllowance)) {
        region.push_back(std::move(loop));
      }
    }
  }
  if (region.empty()) return std::nullopt;
  region.push_back(TPolyOffsetter::OffsetOutline(outline.Sample(kStrayTolerance), kStrayAllowance, TJoinType::Miter));
  return LoopAround(region);
}

bool TPartCuts::ReachesSideOfContour(const TLABPolyline& path, TPointRelation side) const {
  return ReachesSide(path, FContour, FContourIndex, side);
}

bool TPartCuts::IsFreeHole(const TWyxCurve& hole) const {
  // A second copy of the outline reaches to neither side of it.
  if (!ReachesSideOfContour(hole.GetPath(), TPointRelation::Inside) ||
      ReachesSideOfContour(hole.GetPath(), TPointRelation::Outside)) {
    return false;
  }
  const TGeLoop& loop = hole.GetCompensationPathIfExist().GetPath();
  return std::ranges::none_of(FCutIndex.Search(loop.GetBound()), [&](int index) {
    const TCut& cut = FCuts[index];
    if (cut.Shape == &hole || cut.OnOutline) return false;
    if (ReachesSide(cut.Path, loop, TPointRelation::Inside)) return true;
    return cut.Path.IsClosed() && !ReachesSide(loop, cut.Path, TPointRelation::Outside);
  });
}

}  // namespace sheetnest
