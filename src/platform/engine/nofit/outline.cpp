#include "platform/engine/nofit/outline.h"

#include <algorithm>
#include <utility>

#include "platform/algorithms/clipping.h"
#include "platform/algorithms/containment.h"

namespace sheetnest {
namespace {

constexpr double kSagitta = 0.01;
constexpr double kQuarterTurn = kPi / 2;
/// Shorter edges have no direction that can be relied on.
constexpr double kShortestEdge = 5e-6;
constexpr std::size_t kMaxHoles = 32;

/// Appends the corners of tangents around the arc. They touch it where it is furthest along an axis, so that round
/// parts fit as tightly between straight sides as they really do.
void AppendTangents(const TArc2D& arc, TVPolyline2D& points) {
  const double widest_step = 2 * std::acos(arc.Radius / (arc.Radius + kSagitta));
  const double end = arc.StartAngle + arc.SweepAngle;
  for (double from = arc.StartAngle; from < end - kCoincidence;) {
    const double to = std::min(end, (std::floor((from + kCoincidence) / kQuarterTurn) + 1) * kQuarterTurn);
    const int steps = static_cast<int>(std::ceil((to - from) / widest_step));
    const double step = (to - from) / steps;
    for (int i = 0; i < steps; ++i) {
      points.push_back(arc.Center + TPoint2D::FromPolar(arc.Radius / std::cos(step / 2), from + (i + 0.5) * step));
    }
    from = to;
  }
}

/// Covers the lines and arcs of a loop that has its material on the left.
TVPolyline2D CoverLoop(const TLABPolyline& loop) {
  TVPolyline2D points;
  for (const TLABSegline& segment : loop) {
    points.push_back(segment.StartPoint());
    if (segment.IsArc() && !segment.Arc().IsClockwise()) {
      AppendTangents(segment.Arc(), points);
      points.push_back(segment.EndPoint());
    } else {
      segment.AppendSamples(kSagitta, points);
    }
  }
  points.RemoveRepeatedPoints(kShortestEdge);
  if (points.size() > 1 && points.IsClosed(kShortestEdge)) points.pop_back();
  return points;
}

struct TCover {
  TVPolyline2DList Loops;
  int Polygons = 0;
  bool HasBeziers = false;
};

void AddPolygon(const TLABHPolygon& polygon, const TMatrix2D& placement, double min_hole_area, TCover& cover) {
  ++cover.Polygons;
  for (const TLABPolyline& original : polygon) {
    const bool is_hole = &original != &polygon.front();
    if (is_hole && std::abs(original.Area()) < min_hole_area) continue;
    TLABPolyline loop = original;
    loop.Transform(placement);
    loop.SetIsClockwise(is_hole);
    cover.HasBeziers |= std::ranges::any_of(loop, [](const TLABSegline& segment) { return segment.IsBezier(); });
    cover.Loops.push_back(CoverLoop(loop));
  }
}

bool IsSimple(TVPolyline2D loop) {
  loop.Close();
  return TPolygonBasicAlgo::IsSimple(loop);
}

/// Keeps the outer loops and the largest of the holes that could take something.
void FillUselessHoles(TVPolyline2DList& loops, double min_area) {
  std::erase_if(loops, [=](const TVPolyline2D& loop) {
    return loop.size() < 3 || (loop.IsClockwise() && loop.AreaAbs() < min_area);
  });
  const auto holes = std::ranges::stable_partition(loops, [](const auto& loop) { return !loop.IsClockwise(); });
  if (holes.size() <= kMaxHoles) return;
  std::ranges::stable_sort(holes, {}, [](const TVPolyline2D& hole) { return hole.Area(); });
  loops.erase(holes.begin() + kMaxHoles, loops.end());
}

}  // namespace

TVPolyline2DList CoverMembers(const std::vector<TBodyMember>& members, double distance, const TOutlineDetail& detail) {
  TCover cover;
  for (const TBodyMember& member : members) {
    for (const TLABHPolygon& polygon : *member.Contours) {
      AddPolygon(polygon, member.Placement, detail.MinHoleArea, cover);
    }
  }
  if (cover.HasBeziers) distance += kSagitta;

  // Clipping rounds to its grid, which would spoil an exact fit: a sound polygon without a gap is spared it.
  TVPolyline2DList loops = std::move(cover.Loops);
  if (cover.Polygons > 1 || !std::ranges::all_of(loops, IsSimple)) loops = Union(loops);
  if (distance > 0) loops = OffsetRegion(loops, distance, TJoinType::Square);

  FillUselessHoles(loops, detail.MinHoleArea);
  for (TVPolyline2D& loop : loops) {
    if (loop.IsClosed()) loop.pop_back();
    loop = ThinOutwards(loop, detail.MaxVertices);
  }
  return loops;
}

}  // namespace sheetnest
