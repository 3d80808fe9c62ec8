/*
 * Decides how two loops lie to each other by walking along one and probing which side of the other
 * its pieces are on, and nests sets of loops by that answer. TEdgeIndex finds the edges near a
 * place, WalkAlong cuts each edge at its contacts and probes between them, and PolyContains
 * combines the walks in both directions. The tree calls PolyContains to find each loop's parent,
 * and CreateHPolygons reads the finished tree.
 */
#include "platform/algorithms/containment.h"

#include <algorithm>
#include <numeric>

#include "containers/rtree.h"

namespace sheetnest {
namespace {

TLine2D Edge(const TVPolyline2D& loop, std::size_t index) { return {loop[index], loop[(index + 1) % loop.size()]}; }

/// The edges of a loop that come near a box, found by position.
class TEdgeIndex {
 public:
  // Keeps a reference to the loop, which must outlive the index. Edges farther than the tolerance
  // from the given box are left out, so queries hold only for lines and points within it.
  TEdgeIndex(const TVPolyline2D& loop, const TRect2D& near, double tol) : FLoop(loop), FTol(tol) {
    for (int i = 0; i < std::ssize(loop); ++i) {
      const TRect2D box = Edge(loop, i).GetBound();
      if (!box.IntersectWith(near, tol)) continue;
      FIndex.Insert(i, box);
      FBound.Extend(box);
    }
  }

  /// The parameters on the line at which it meets the loop; for a shared stretch, its ends.
  [[nodiscard]] std::vector<double> Contacts(const TLine2D& line) const {
    // The parameters come unsorted and may repeat. Edges that lie on one another are caught by
    // testing the ends of each against the other.
    std::vector<double> params;
    if (!FBound.IntersectWith(line.GetBound(), FTol)) return params;
    for (const int i : FIndex.Search(line.GetBound(), FTol)) {
      const TLine2D edge = Edge(FLoop, i);
      if (const auto crossing = line.Intersect(edge, FTol)) params.push_back(crossing->Param1);
      for (const TPoint2D end : {edge.StartPoint, edge.EndPoint}) {
        const TClosestPoint foot = line.GetClosedPointTo(end);
        if (foot.Distance <= FTol) params.push_back(foot.Param);
      }
      if (edge.IsOn(line.StartPoint, FTol)) params.push_back(0);
      if (edge.IsOn(line.EndPoint, FTol)) params.push_back(1);
    }
    return params;
  }

  [[nodiscard]] TPointRelation RelationWithPoint(TPoint2D p) const {
    for (const int i : FIndex.Search(TRect2D::AtPoint(p), FTol)) {
      if (Edge(FLoop, i).IsOn(p, FTol)) return TPointRelation::OnBoundary;
    }
    return FLoop.RelationWithPoint(p, FTol);
  }

 private:
  const TVPolyline2D& FLoop;
  double FTol;
  TRTree<int> FIndex;
  TRect2D FBound;
};

struct TSidesVisited {
  bool Inside = false;
  bool Outside = false;
};

// A boundary can change sides only where it meets the other, so one probe after each contact tells all.
TSidesVisited WalkAlong(const TVPolyline2D& loop, const TVPolyline2D& other, double tol) {
  const TEdgeIndex index(other, loop.GetBound(), tol);
  TSidesVisited sides;
  bool side_known = false;
  for (std::size_t i = 0; i < loop.size() && !(sides.Inside && sides.Outside); ++i) {
    const TLine2D edge = Edge(loop, i);
    std::vector<double> cuts = index.Contacts(edge);
    // Without a contact the edge stays on the side of the last probe. After a probe on the
    // boundary that side is unknown, so the edge is probed even so.
    if (cuts.empty() && side_known) continue;
    // With the ends added, an edge without contacts still gets one probe, at its middle. A contact
    // at 0.3 gives probes at 0.15 and 0.65.
    cuts.insert(cuts.end(), {0.0, 1.0});
    std::ranges::sort(cuts);
    for (std::size_t k = 1; k < cuts.size(); ++k) {
      const TPointRelation relation = index.RelationWithPoint(edge.EvalPoint((cuts[k - 1] + cuts[k]) / 2));
      sides.Inside |= relation == TPointRelation::Inside;
      sides.Outside |= relation == TPointRelation::Outside;
      side_known = relation != TPointRelation::OnBoundary;
    }
  }
  return sides;
}

}  // namespace

TContainment TPolygonBasicAlgo::PolyContains(const TVPolyline2D& first, const TVPolyline2D& second, double tol) {
  if (!first.GetBound().IntersectWith(second.GetBound(), tol)) return TContainment::Apart;
  const TSidesVisited of_first = WalkAlong(first, second, tol);
  if (of_first.Inside) return of_first.Outside ? TContainment::Crossing : TContainment::Inside;
  const TSidesVisited of_second = WalkAlong(second, first, tol);
  if (of_second.Inside) return of_second.Outside ? TContainment::Crossing : TContainment::Contains;
  // Neither loop has a piece inside the other here. If both run wholly along each other's
  // boundary, as equal loops do, the answer is Crossing.
  return of_first.Outside || of_second.Outside ? TContainment::Apart : TContainment::Crossing;
}

bool TPolygonBasicAlgo::BoundariesMeet(const TVPolyline2D& first, const TVPolyline2D& second, double tol) {
  const TEdgeIndex index(second, first.GetBound(), tol);
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (!index.Contacts(Edge(first, i)).empty()) return true;
  }
  return false;
}

bool TPolygonBasicAlgo::IsSimple(const TVPolyline2D& loop, double tol) {
  TVPolyline2D ring = loop;
  ring.RemoveRepeatedPoints(tol);
  // Without the closing point the size counts corners, of which three are needed. The ring is
  // closed again for the tests below.
  if (ring.size() > 1 && ring.back().Equals(ring.front(), tol)) ring.pop_back();
  if (ring.size() < 3) return false;
  ring.push_back(ring.front());
  // Twice the area over the length is a mean width, so a loop thinner than the tolerance does not
  // pass.
  return 2 * ring.AreaAbs() > tol * ring.Length() && !ring.IsSelfIntersect(tol);
}

TVPolyline2DTree::TVPolyline2DTree(TVPolyline2DList loops) : FLoops(std::move(loops)), FNodes(FLoops.size()) {
  std::vector<double> areas;
  std::vector<TRect2D> boxes;
  for (const TVPolyline2D& loop : FLoops) {
    areas.push_back(loop.AreaAbs());
    boxes.push_back(loop.GetBound());
  }
  std::vector<int> by_area(FLoops.size());
  std::iota(by_area.begin(), by_area.end(), 0);
  std::ranges::stable_sort(by_area, std::greater(), [&](int i) { return areas[i]; });

  // Holds ranks by falling area, not loop indices. Larger loops go in first, so a parent's depth
  // is final when its children read it, and trying the highest rank first finds the closest loop
  // around.
  TRTree<int> larger;
  for (int rank = 0; rank < std::ssize(by_area); ++rank) {
    const int i = by_area[rank];
    if (FLoops[i].empty()) continue;
    std::vector<int> ranks = larger.Search(TRect2D::AtPoint(FLoops[i].front()), kCoincidence);
    std::ranges::sort(ranks, std::greater());
    for (const int candidate_rank : ranks) {
      const int candidate = by_area[candidate_rank];
      if (!boxes[candidate].Contains(boxes[i], kCoincidence)) continue;
      if (TPolygonBasicAlgo::PolyContains(FLoops[i], FLoops[candidate]) != TContainment::Inside) continue;
      FNodes[i].Parent = candidate;
      FNodes[i].Depth = FNodes[candidate].Depth + 1;
      break;
    }
    larger.Insert(rank, boxes[i]);
  }
  for (int i = 0; i < std::ssize(FNodes); ++i) {
    if (FNodes[i].Parent >= 0) FNodes[FNodes[i].Parent].Children.push_back(i);
  }
}

TVHPolygonList TVPolyline2DTree::CreateHPolygons() const {
  TVHPolygonList polygons;
  for (std::size_t i = 0; i < FNodes.size(); ++i) {
    // Loops at even depth are outer ones and their direct children the holes. Of three nested
    // loops, the innermost has depth 2 and starts a polygon of its own.
    if (FNodes[i].Depth % 2 != 0 || FLoops[i].empty()) continue;
    TVHPolygon& polygon = polygons.emplace_back();
    polygon.push_back(FLoops[i]);
    for (const int child : FNodes[i].Children) polygon.push_back(FLoops[child]);
  }
  return polygons;
}

}  // namespace sheetnest
