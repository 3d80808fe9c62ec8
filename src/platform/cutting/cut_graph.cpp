/*
 * Builds a plane graph from the shared contours of a group, so that a stretch held by several
 * contours becomes one edge. The builder first makes the nodes, then splits the contours into
 * sides and lays these on edges. From there the steps depend on each other: halves are sorted
 * round their nodes, the sorted order links them into faces, and faces that meet across edges form
 * clusters. Queries mostly work on halves, whose lowest bit tells the direction along the edge's
 * path.
 */
#include "platform/cutting/cut_graph.h"

#include <map>

#include "containers/rtree.h"

namespace sheetnest {
namespace {

/// Edges that leave a node on one tangent are told apart by where they are this far along, at most.
constexpr double kHeadingReach = 1.0;

}  // namespace

/// Makes a node of every vertex, breaks the contours at every node that they pass, and lays equal pieces on one edge.
class TCutGraph::TBuilder {
 public:
  explicit TBuilder(TCutGraph& graph) : FGraph(graph) {}

  // The nodes of all contours must exist before the first contour is broken, since a segment may
  // pass a vertex of a contour that comes later. Each vertex list is one longer than its path, so
  // segment `i` runs from entry `i` to entry `i + 1`.
  void Build() {
    const std::vector<TContour>& contours = FGraph.FCuts.Contours;
    std::vector<std::vector<int>> vertices(contours.size());
    for (int i = 0; i < std::ssize(contours); ++i) {
      if (!contours[i].IsShared) continue;
      const TLABPolyline& path = contours[i].Cut->GetPath();
      for (const TLABSegline& segment : path) vertices[i].push_back(NodeAt(segment.StartPoint()));
      vertices[i].push_back(path.IsClosed() ? vertices[i].front() : NodeAt(path.EndPoint()));
    }
    for (int i = 0; i < std::ssize(contours); ++i) {
      if (contours[i].IsShared) AddContour(i, vertices[i]);
    }
  }

 private:
  struct TBreak {
    double Param;
    int Node;
  };

  int NodeAt(TPoint2D point) {
    const auto distance = [&](int node) { return FGraph.FNodes[node].DistanceTo(point); };
    const std::vector<int> near = FNodeIndex.Search(TRect2D::AtPoint(point), kSameCutTolerance);
    const auto nearest = std::ranges::min_element(near, {}, distance);
    // The index only narrows the choice; the true distance decides whether a point falls on an
    // existing node.
    if (nearest != near.end() && distance(*nearest) <= kSameCutTolerance) return *nearest;
    // The count before the push is the index that the new node is about to get.
    FNodeIndex.Insert(FGraph.NodeCount(), TRect2D::AtPoint(point));
    FGraph.FNodes.push_back(point);
    return FGraph.NodeCount() - 1;
  }

  /// The nodes after the segment's start, up to and with its end.
  [[nodiscard]] std::vector<TBreak> BreaksOf(const TLABSegline& segment, int start_node, int end_node) const {
    std::vector<TBreak> breaks;
    for (const int node : FNodeIndex.Search(segment.GetBound(), kSameCutTolerance)) {
      if (node == start_node || node == end_node) continue;
      const TClosestPoint foot = segment.GetClosedPointTo(FGraph.FNodes[node]);
      if (foot.Distance <= kSameCutTolerance) breaks.push_back({foot.Param, node});
    }
    std::ranges::stable_sort(breaks, {}, &TBreak::Param);
    // The end closes the list whatever the sort did. A segment with another part's corner at its
    // middle gives breaks at 0.5 and 1.
    breaks.push_back({1, end_node});
    return breaks;
  }

  // Pieces gather in `side` until a break reaches another node, or comes back to the same one
  // after more than a speck. The second case makes an edge that begins and ends at one node.
  void AddContour(int contour, const std::vector<int>& vertices) {
    const TLABPolyline& path = FGraph.FCuts.Contours[contour].Cut->GetPath();
    TSide side{.Contour = contour};
    int node = vertices.front();
    for (std::size_t i = 0; i < path.size(); ++i) {
      double from = 0;
      for (const TBreak& next : BreaksOf(path[i], vertices[i], vertices[i + 1])) {
        const TLABSegline piece = path[i].SubSegment(std::exchange(from, next.Param), next.Param);
        if (piece.CurveLength() > kCoincidence) side.Path.push_back(piece);
        side.Length += piece.CurveLength();
        // A speck that does not leave its node goes with what follows it.
        if (side.Path.empty() || (next.Node == node && side.Length <= 2 * kSameCutTolerance)) continue;
        // Taken before the exchange empties `side`. After sides of 30 and 20, the third one starts
        // at 50.
        const double reached = side.StartLength + side.Length;
        AddSide(std::exchange(side, {.Contour = contour, .StartLength = reached}), node, next.Node);
        node = next.Node;
      }
    }
    if (side.Path.empty()) return;
    // What remains here is a speck at the end of the contour. If the contour has no side yet, the
    // speck becomes its only one; otherwise it lengthens the last side, which is still at the back
    // of `FSides`.
    if (FGraph.FContourSides[contour].empty()) return AddSide(std::move(side), node, node);
    FGraph.FSides.back().Path.Append(side.Path);
    FGraph.FSides.back().Length += side.Length;
  }

  void AddSide(TSide side, int start_node, int end_node) {
    std::vector<int>& between = FEdgesBetween[std::minmax(start_node, end_node)];
    // Equal end nodes are not enough for a match, as an arc and its chord have the same ones. The
    // middle of the side must lie on the edge too.
    const TPoint2D middle = side.Path.EvalPoint(side.Path.ParamOfLength(0, side.Length / 2));
    const auto same = std::ranges::find_if(
        between, [&](int edge) { return FGraph.PathOf(edge).GetClosedPointTo(middle).Distance <= kSameCutTolerance; });
    if (same == between.end()) {
      between.push_back(static_cast<int>(FGraph.FEdges.size()));
      FGraph.FEdges.push_back({.StartNode = start_node, .EndNode = end_node});
      side.Half = 2 * between.back();
    } else {
      // A loop has one node at both ends, so only its sense of rotation tells the direction. Edge
      // 3 is half 6 forwards and half 7 backwards.
      const bool forwards = start_node == end_node ? side.Path.IsClockwise() == FGraph.PathOf(*same).IsClockwise()
                                                   : start_node == FGraph.FEdges[*same].StartNode;
      side.Half = 2 * *same + (forwards ? 0 : 1);
    }
    const int index = static_cast<int>(FGraph.FSides.size());
    FGraph.FEdges[EdgeOf(side.Half)].Sides.push_back(index);
    FGraph.FContourSides[side.Contour].push_back(index);
    FGraph.FSides.push_back(std::move(side));
  }

  TCutGraph& FGraph;
  TRTree<int> FNodeIndex;
  // The smaller node comes first in the key, so sides that run opposite ways find the same edges.
  std::map<std::pair<int, int>, std::vector<int>> FEdgesBetween;
};

TCutGraph::TCutGraph(const TGroupCuts& cuts) : FCuts(cuts), FContourSides(cuts.Contours.size()) {
  TBuilder(*this).Build();
  SortLeavingHalves();
  TraceFaces();
  FindClusters();
}

void TCutGraph::SortLeavingHalves() {
  FLeaving.resize(FNodes.size());
  // All halves at a node are probed at the same distance, at most half of the shortest edge there:
  // with edges of 0.6 and 5 it is 0.3.
  std::vector<double> reach(FNodes.size(), kHeadingReach);
  for (int half = 0; half < 2 * std::ssize(FEdges); ++half) {
    FLeaving[StartOf(half)].push_back(half);
    reach[StartOf(half)] = std::min(reach[StartOf(half)], LengthOf(EdgeOf(half)) / 2);
  }
  const auto angle = [&](int half) {
    const TLABPolyline& path = PathOf(EdgeOf(half));
    const double from = half % 2 == 0 ? 0 : path.EndParam();
    // An odd half sets out from the end of the path, so its length is measured backwards.
    const double length = half % 2 == 0 ? reach[StartOf(half)] : -reach[StartOf(half)];
    return (path.EvalPoint(path.ParamOfLength(from, length)) - path.EvalPoint(from)).Angle();
  };
  for (std::vector<int>& halves : FLeaving) {
    // One or two halves have the same cyclic order however they are listed.
    if (halves.size() > 2) std::ranges::stable_sort(halves, {}, angle);
  }
}

void TCutGraph::TraceFaces() {
  std::vector<int> next(2 * FEdges.size());
  for (const std::vector<int>& halves : FLeaving) {
    // A half that arrives at a node goes on along the neighbour clockwise from its own way back,
    // which keeps the face on its left. With halves leaving at 0, 90 and 180 degrees, one that
    // comes in from the 90 degree side leaves at 0. At a dead end it turns back.
    for (std::size_t i = 0; i < halves.size(); ++i) next[Opposite(halves[(i + 1) % halves.size()])] = halves[i];
  }
  FFaceOfHalf.assign(next.size(), -1);
  for (int first = 0; first < std::ssize(next); ++first) {
    if (FFaceOfHalf[first] >= 0) continue;
    std::vector<int>& face = FFaces.emplace_back();
    // Each half has exactly one predecessor in `next`, so the walk closes where it began and no
    // half lands in two faces.
    for (int half = first; FFaceOfHalf[half] < 0; half = next[half]) {
      FFaceOfHalf[half] = static_cast<int>(FFaces.size()) - 1;
      face.push_back(half);
    }
  }
}

void TCutGraph::FindClusters() {
  std::vector<bool> seen(FFaces.size());
  for (int first = 0; first < std::ssize(FFaces); ++first) {
    if (seen[first]) continue;
    seen[first] = true;
    std::vector<int> faces{first};
    // The list grows while it is walked, which is why this goes by index. A group of edges inside
    // a face of another, without touching it, is not reached and becomes a cluster with its own
    // outer face.
    for (std::size_t i = 0; i < faces.size(); ++i) {
      for (const int half : FFaces[faces[i]]) {
        FEdges[EdgeOf(half)].Cluster = static_cast<int>(FClusters.size());
        const int beyond = FaceLeftOf(Opposite(half));
        if (!seen[beyond]) faces.push_back(beyond);
        seen[beyond] = true;
      }
    }
    // Only the outer face is walked clockwise, so its area is the one below zero.
    std::vector<double> areas;
    for (const int face : faces) areas.push_back(LoopOf(face).Area());
    FClusters.push_back({.OuterFace = faces[std::ranges::min_element(areas) - areas.begin()]});
  }
  for (int edge = 0; edge < std::ssize(FEdges); ++edge) FClusters[FEdges[edge].Cluster].Edges.push_back(edge);
  for (int contour = 0; contour < std::ssize(FContourSides); ++contour) {
    if (SidesOf(contour).empty()) continue;
    // The sides of a contour hang together, so the first one tells the cluster for all.
    FClusters[FEdges[EdgeOf(FSides[SidesOf(contour).front()].Half)].Cluster].Contours.push_back(contour);
  }
}

bool TCutGraph::IsStraight(int edge) const {
  return std::ranges::all_of(PathOf(edge), [](const TLABSegline& segment) {
    // Short curves pass because `AddContour` may leave a speck at either end of a path.
    return segment.IsLinear() || segment.CurveLength() <= 2 * kSameCutTolerance;
  });
}

int TCutGraph::StartOf(int half) const {
  const TEdge& edge = FEdges[EdgeOf(half)];
  return half % 2 == 0 ? edge.StartNode : edge.EndNode;
}

TPoint2D TCutGraph::Heading(int half) const {
  const TLABPolyline& path = PathOf(EdgeOf(half));
  // The chord is used for a straight edge, as a speck at its start could have a tangent that
  // points elsewhere.
  if (IsStraight(EdgeOf(half))) return (path.EndPoint() - path.StartPoint()).Normal() * (half % 2 == 0 ? 1 : -1);
  return half % 2 == 0 ? path.front().Tangent(0) : -path.back().Tangent(1);
}

int TCutGraph::SideAlong(int half) const {
  const std::vector<int>& sides = FEdges[EdgeOf(half)].Sides;
  const auto along = std::ranges::find(sides, half, [this](int side) { return FSides[side].Half; });
  // If no side runs this way, all of them run the opposite way, and the caller gets the first of
  // those.
  return along == sides.end() ? sides.front() : *along;
}

bool TCutGraph::IsOuterFace(int face) const {
  return FClusters[FEdges[EdgeOf(FFaces[face].front())].Cluster].OuterFace == face;
}

TLABPolyline TCutGraph::LoopOf(int face) const {
  TLABPolyline loop;
  for (const int half : FFaces[face]) {
    // A copy, because the reversal must not touch the path stored in the graph.
    TLABPolyline path = PathOf(EdgeOf(half));
    if (half % 2 != 0) path.Reverse();
    loop.Append(path);
  }
  return loop;
}

}  // namespace sheetnest
