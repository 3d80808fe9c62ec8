/*
 * Cuts lines and arcs into directed edges between shared nodes and walks these for closed loops.
 * The constructor finds the cuts on every segment, merges nearby cut points into nodes and makes
 * the edges. Edges may then be filtered or given reverses, which has to happen before tracing.
 * Tracing sets dead ends aside and turns right at each node. Its walks hold segment and node
 * indices, so only the same graph can turn them back into geometry.
 */
#include "platform/algorithms/planar_graph.h"

#include <algorithm>
#include <map>

#include "containers/rtree.h"

namespace sheetnest {
namespace {

// Far below the node tolerance, so that a shallow crossing is not taken for one touching point.
constexpr double kCrossingTolerance = 1e-9;
// Edges that leave a node along one tangent are told apart by where they are after this length.
constexpr double kProbeLength = 1e-5;
// Taken off each turn in RightmostTurn, so that an edge leaving exactly along the way back scores
// almost a full turn instead of zero, which would win.
constexpr double kSameDirection = 1e-10;

struct TCut {
  double Param = 0;
  TPoint2D Point;
};

// Records the end itself, not its foot on the segment, so that both segments are cut at one point
// and share a node. Ends equal to the segment's own are skipped, since FindCuts adds those at 0
// and 1.
void CutAtEndsOf(const TLABSegline& other, const TLABSegline& segment, double tol, std::vector<TCut>& cuts) {
  for (const TPoint2D end : {other.StartPoint(), other.EndPoint()}) {
    if (end == segment.StartPoint() || end == segment.EndPoint()) continue;
    const TClosestPoint foot = segment.GetClosedPointTo(end);
    if (foot.Distance <= tol) cuts.push_back({foot.Param, end});
  }
}

/// For each segment, its ends and the points where others meet it, in order.
std::vector<std::vector<TCut>> FindCuts(const std::vector<TLABSegline>& segments, double tol) {
  std::vector<std::vector<TCut>> cuts(segments.size());
  TRTree<int> earlier;
  for (int i = 0; i < std::ssize(segments); ++i) {
    const TLABSegline& segment = segments[i];
    const TRect2D box = segment.GetBound();
    cuts[i].push_back({0, segment.StartPoint()});
    for (const int j : earlier.Search(box, tol)) {
      CutAtEndsOf(segments[j], segment, tol, cuts[i]);
      CutAtEndsOf(segment, segments[j], tol, cuts[j]);
      for (const TIntersectPoint2D& crossing : segment.Intersect(segments[j], kCrossingTolerance)) {
        cuts[i].push_back({crossing.Param1, crossing.Point});
        cuts[j].push_back({crossing.Param2, crossing.Point});
      }
    }
    earlier.Insert(i, box);
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    cuts[i].push_back({1, segments[i].EndPoint()});
    // The start was pushed first and the end last; a stable sort keeps that order among equal
    // parameters, so the front cut is the start even when others lie at 0.
    std::ranges::stable_sort(cuts[i], {}, &TCut::Param);
  }
  return cuts;
}

TPlanarGraph::TEdge Reversed(const TPlanarGraph::TEdge& edge) {
  return {edge.Segment, edge.To, edge.From, edge.EndNode, edge.StartNode};
}

}  // namespace

TPlanarGraph::TPlanarGraph(std::vector<TLABSegline> segments, double tol) : FSegments(std::move(segments)), FTol(tol) {
  TRTree<int> index;
  const auto node_at = [&](TPoint2D p) {
    const std::vector<int> near = index.Search(TRect2D::AtPoint(p), tol);
    if (!near.empty()) return std::ranges::min(near);
    const int node = static_cast<int>(FNodes.size());
    FNodes.push_back(p);
    index.Insert(node, TRect2D::AtPoint(p));
    return node;
  };
  const std::vector<std::vector<TCut>> cuts = FindCuts(FSegments, tol);
  for (int i = 0; i < std::ssize(cuts); ++i) {
    TEdge edge{.Segment = i, .StartNode = node_at(cuts[i].front().Point)};
    for (std::size_t k = 1; k < cuts[i].size(); ++k) {
      if (cuts[i][k].Point == cuts[i][k - 1].Point) continue;
      edge.To = cuts[i][k].Param;
      edge.EndNode = node_at(cuts[i][k].Point);
      // From stays put, so a stretch too short to leave its node goes into the next edge. Cuts at
      // 0, 0.3, 0.3001 and 1 on nodes A, B, B, C give edges 0 to 0.3 and 0.3 to 1.
      if (edge.EndNode == edge.StartNode) continue;
      FEdges.push_back(edge);
      edge.From = edge.To;
      edge.StartNode = edge.EndNode;
    }
  }
  RemoveDoubledEdges();
}

void TPlanarGraph::KeepEdges(const std::function<bool(TPoint2D)>& test) {
  std::erase_if(FEdges, [&](const TEdge& edge) { return !test(MiddleOf(edge)); });
}

void TPlanarGraph::AddReverseEdges() {
  const std::size_t count = FEdges.size();
  for (std::size_t i = 0; i < count; ++i) FEdges.push_back(Reversed(FEdges[i]));
  RemoveDoubledEdges();
}

// The key is an ordered pair of nodes, so an edge and its reverse both stay. Comparing middles
// tells an arc from a line between the same two nodes.
void TPlanarGraph::RemoveDoubledEdges() {
  std::map<std::pair<int, int>, std::vector<TPoint2D>> middles_between;
  std::vector<TEdge> distinct;
  for (const TEdge& edge : FEdges) {
    std::vector<TPoint2D>& seen = middles_between[{edge.StartNode, edge.EndNode}];
    const TPoint2D middle = MiddleOf(edge);
    if (std::ranges::any_of(seen, [&](TPoint2D p) { return p.Equals(middle, 4 * FTol); })) continue;
    seen.push_back(middle);
    distinct.push_back(edge);
  }
  FEdges = std::move(distinct);
}

TPoint2D TPlanarGraph::MiddleOf(const TEdge& edge) const {
  return FSegments[edge.Segment].EvalPoint((edge.From + edge.To) / 2);
}

// Over a short length an arc's chord turns from the tangent by curvature times half that length.
// For radius 10 that is 0.1 * 1e-5 / 2 = 5e-7, enough to order an arc and a line with one tangent.
// Walking against the segment flips both terms.
double TPlanarGraph::LeavingAngle(const TEdge& edge) const {
  const TLABSegline& segment = FSegments[edge.Segment];
  const double sense = edge.To < edge.From ? -1 : 1;
  const double curvature = segment.IsArc() ? std::copysign(1 / segment.Arc().Radius, segment.Arc().SweepAngle) : 0;
  return (segment.Tangent(edge.From) * sense).Angle() + sense * curvature * kProbeLength / 2;
}

std::vector<std::vector<int>> TPlanarGraph::LiveEdgesByStartNode() const {
  std::vector<std::vector<int>> leaving(FNodes.size());
  std::vector<std::vector<int>> arriving(FNodes.size());
  for (int i = 0; i < std::ssize(FEdges); ++i) {
    leaving[FEdges[i].StartNode].push_back(i);
    arriving[FEdges[i].EndNode].push_back(i);
  }
  std::vector<int> dead_ends;
  for (int node = 0; node < std::ssize(FNodes); ++node) {
    if (leaving[node].empty()) dead_ends.push_back(node);
  }
  // Dropping the edges into a dead end may leave their start nodes without a way on, so those are
  // queued in turn. FEdges itself is untouched, which keeps its indices valid.
  while (!dead_ends.empty()) {
    const int node = dead_ends.back();
    dead_ends.pop_back();
    for (const int edge : arriving[node]) {
      const int before = FEdges[edge].StartNode;
      std::erase(leaving[before], edge);
      if (leaving[before].empty()) dead_ends.push_back(before);
    }
  }
  return leaving;
}

// Needs at least one leaving edge. Angles run counter-clockwise from the way back, so the smallest
// is the sharpest right turn: arriving eastward, south scores a quarter turn, straight on a half,
// north three quarters. Retracing the same edge scores a full turn, the last choice.
int TPlanarGraph::RightmostTurn(const TEdge& arriving, const std::vector<int>& leaving) const {
  if (leaving.size() == 1) return leaving.front();
  const double back = LeavingAngle(Reversed(arriving));
  return std::ranges::min(leaving, {}, [&](int index) {
    const TEdge& edge = FEdges[index];
    const bool retraces = edge.EndNode == arriving.StartNode && MiddleOf(edge).Equals(MiddleOf(arriving), 4 * FTol);
    return retraces ? kTwoPi : RadNormalize(LeavingAngle(edge) - back - kSameDirection);
  });
}

std::vector<TPlanarGraph::TWalk> TPlanarGraph::TraceLoops() const {
  const std::vector<std::vector<int>> leaving = LiveEdgesByStartNode();
  std::vector<bool> visited(FEdges.size());
  std::vector<TWalk> loops;
  for (int first = 0; first < std::ssize(FEdges); ++first) {
    if (leaving[FEdges[first].EndNode].empty()) continue;
    std::vector<int> trail;
    int edge = first;
    for (; !visited[edge]; edge = RightmostTurn(FEdges[edge], leaving[FEdges[edge].EndNode])) {
      visited[edge] = true;
      trail.push_back(edge);
    }
    // The trail may have led into a loop from outside it, or into one that is known already.
    trail.erase(trail.begin(), std::ranges::find(trail, edge));
    if (trail.empty()) continue;
    // A trail 4, 7, 9, 5 that returned to 7 has lost its 4 by now and becomes 5, 7, 9.
    std::ranges::rotate(trail, std::ranges::min_element(trail));
    TWalk& loop = loops.emplace_back();
    for (const int index : trail) loop.push_back(FEdges[index]);
  }
  return loops;
}

TLABPolyline TPlanarGraph::ToPath(const TWalk& walk) const {
  TLABPolyline path;
  for (std::size_t i = 0; i < walk.size(); ++i) {
    TEdge run = walk[i];
    const auto continues = [&run](const TEdge& next) {
      return next.Segment == run.Segment && next.From == run.To && (next.To > next.From) == (run.To > run.From);
    };
    for (; i + 1 < walk.size() && continues(walk[i + 1]); ++i) {
      run.To = walk[i + 1].To;
      run.EndNode = walk[i + 1].EndNode;
    }
    const TLABSegline& segment = FSegments[run.Segment];
    const double sweep = segment.IsArc() ? segment.Arc().SweepAngle * (run.To - run.From) : 0;
    // A bulge is the tangent of a quarter of the sweep, negative for clockwise. A
    // counter-clockwise half circle walked from 0.75 back to 0.25 sweeps -90 degrees, giving about
    // -0.414. Ends come from the nodes, so neighbours meet exactly.
    path.push_back(TLABSegline::FromBulge(FNodes[run.StartNode], FNodes[run.EndNode], std::tan(sweep / 4)));
  }
  return path;
}

TVPolyline2D TPlanarGraph::ToPolyline(const TWalk& walk) const {
  TVPolyline2D points;
  for (const TLABSegline& segment : ToPath(walk)) {
    if (points.empty()) points.push_back(segment.StartPoint());
    points.push_back(segment.EndPoint());
  }
  return points;
}

}  // namespace sheetnest
