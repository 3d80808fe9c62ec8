/*
 * Finds one outline around a set of polylines, and separately groups loops whose boundaries meet.
 * For the outline, all polylines become segments, short bridges are added across the gaps, and a
 * planar graph with edges in both directions is traced. The largest traced loop is the candidate,
 * which is then checked for strays and loose ends and, if it touches itself, cleaned or wrapped.
 * Grouping is independent of this and changes nothing in the list.
 */
#include "platform/algorithms/polygon_merge.h"

#include <algorithm>
#include <map>
#include <set>

#include "containers/rtree.h"
#include "platform/algorithms/clipping.h"
#include "platform/algorithms/containment.h"
#include "platform/algorithms/planar_graph.h"

namespace sheetnest {
namespace {

// A longer loose end is more likely the wall of a contour that failed to close than an overshoot.
constexpr double kMaxLooseEnd = 1;
// An outline that runs around a loose end or a pinch keeps at least this far from it.
constexpr double kMinWrapping = 10 / kClipScale;

struct TFigure {
  std::vector<TLABSegline> Segments;
  std::vector<int> Owners;  ///< For each segment, the polyline that it is from.

  void Add(TVPolyline2D polyline, int owner) {
    polyline.RemoveRepeatedPoints();
    for (int i = 0; i < polyline.LineCount(); ++i) {
      Segments.emplace_back(polyline.Line(i));
      Owners.push_back(owner);
    }
  }
};

/// Lines from each open end to the nearest point of every other polyline within reach, and to its own other end.
std::vector<TLine2D> FindBridges(const TFigure& figure, const TVPolyline2DList& open, double reach) {
  TRTree<int> index;
  for (int i = 0; i < std::ssize(figure.Segments); ++i) index.Insert(i, figure.Segments[i].GetBound());
  std::vector<TLine2D> bridges;
  for (int owner = 0; owner < std::ssize(open); ++owner) {
    if (open[owner].empty()) continue;
    bridges.push_back({open[owner].back(), open[owner].front()});
    for (const TPoint2D end : {open[owner].front(), open[owner].back()}) {
      std::map<int, TClosestPoint> nearest;
      for (const int i : index.Search(TRect2D::AtPoint(end), reach)) {
        if (figure.Owners[i] == owner) continue;
        const TClosestPoint foot = figure.Segments[i].GetClosedPointTo(end);
        // Holds one foot per other polyline, the nearest so far, so an end gets at most one bridge
        // to each of them however many segments lie in reach.
        TClosestPoint& best = nearest.try_emplace(figure.Owners[i], foot).first->second;
        if (foot.Distance < best.Distance) best = foot;
      }
      for (const auto& [other, foot] : nearest) bridges.push_back({end, foot.Point});
    }
  }
  // The index compares boxes, so hits may lie beyond the reach. With a reach of 0.2, a gap of 0.15
  // stays bridged and one of 0.25 does not.
  std::erase_if(bridges, [&](const TLine2D& line) { return line.Length() <= kCoincidence || line.Length() > reach; });
  return bridges;
}

/// The longest stretch that the walk goes along on both of its sides.
double LongestLooseEnd(const TPlanarGraph& graph, const TPlanarGraph::TWalk& walk) {
  // A loose end is walked out and then back, so its edges return as reversed node pairs. A spur
  // with edges of 0.3 and 0.4 adds both up on the way back, giving 0.7; an edge not walked before
  // resets the sum.
  std::set<std::pair<int, int>> walked;
  double longest = 0;
  double run = 0;
  for (const TPlanarGraph::TEdge& edge : walk) {
    const bool comes_back = walked.contains({edge.EndNode, edge.StartNode});
    run = comes_back ? run + graph.ToPath({edge}).CurveLength() : 0;
    longest = std::max(longest, run);
    walked.emplace(edge.StartNode, edge.EndNode);
  }
  return longest;
}

TMergeResult OutlineOf(const TPlanarGraph& graph, double tol) {
  const std::vector<TPlanarGraph::TWalk> walks = graph.TraceLoops();
  TVPolyline2DList loops;
  for (const TPlanarGraph::TWalk& walk : walks) loops.push_back(graph.ToPolyline(walk));
  if (loops.empty()) return {};
  // Area is signed: loops inside a face run clockwise and count as negative, so the maximum is a
  // loop around the outside of a figure.
  const auto outer = std::ranges::max_element(loops, {}, &TVPolyline2D::Area);
  // Traced loops do not cross each other, so one point of each tells whether it belongs to a
  // separate figure.
  const bool holds_all = std::ranges::none_of(loops, [&](const TVPolyline2D& loop) {
    return outer->RelationWithPoint(loop.front()) == TPointRelation::Outside;
  });
  const double loose_end = LongestLooseEnd(graph, walks[outer - loops.begin()]);
  if (!holds_all || loose_end > kMaxLooseEnd || outer->Area() <= kCoincidence * outer->Length()) return {};

  if (TPolygonBasicAlgo::IsSimple(*outer)) return {TMergeQuality::Exact, {*outer}};
  // Bridging reaches 2 * tol, so a loose end up to that length still counts as exact.
  const TMergeQuality quality = loose_end <= 2 * tol ? TMergeQuality::Exact : TMergeQuality::Loose;
  const TVHPolygonList bodies = NormalizePaths({*outer});
  if (quality == TMergeQuality::Exact && bodies.size() == 1) return {quality, {bodies.front().front()}};
  return {quality, {TPolyOffsetter::OffsetOutline(*outer, std::max(tol, kMinWrapping))}};
}

}  // namespace

TMergeResult TryMerge(const TVPolyline2DList& closed, const TVPolyline2DList& open, double tol) {
  TFigure figure;
  int owner = 0;
  // Open polylines are numbered first, because FindBridges uses an index into `open` as the owner
  // number.
  for (const TVPolyline2D& polyline : open) figure.Add(polyline, owner++);
  for (TVPolyline2D loop : closed) {
    loop.Close();
    figure.Add(std::move(loop), owner++);
  }
  // The bridges are all found before the first is appended, so none leads to another bridge. They
  // get no entry in Owners, which is no longer read from here on.
  for (const TLine2D& bridge : FindBridges(figure, open, 2 * tol)) figure.Segments.emplace_back(bridge);
  TPlanarGraph graph(std::move(figure.Segments));
  graph.AddReverseEdges();
  return OutlineOf(graph, tol);
}

std::vector<TMPolygonList::TCluster> TMPolygonList::Merge(double tol) const {
  TRTree<int> unclustered;
  for (int i = 0; i < std::ssize(*this); ++i) unclustered.Insert(i, at(i).GetBound());
  std::vector<bool> clustered(size());
  std::vector<TCluster> clusters;
  for (int seed = 0; seed < std::ssize(*this); ++seed) {
    if (clustered[seed]) continue;
    TCluster& cluster = clusters.emplace_back(1, seed);
    unclustered.Remove(seed);
    // The cluster grows while it is scanned, hence the index instead of iterators. If 0 meets 3
    // and 3 meets 1, the list grows to 0, 3, 1 and is sorted to 0, 1, 3 afterwards.
    for (std::size_t next = 0; next < cluster.size(); ++next) {
      const TVPolyline2D& member = at(cluster[next]);
      for (const int other : unclustered.Search(member.GetBound(), tol)) {
        if (!TPolygonBasicAlgo::BoundariesMeet(at(other), member, tol)) continue;
        cluster.push_back(other);
        clustered[other] = true;
        unclustered.Remove(other);
      }
    }
    std::ranges::sort(cluster);
  }
  return clusters;
}

}  // namespace sheetnest
