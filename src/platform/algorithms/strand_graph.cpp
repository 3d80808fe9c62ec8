#include "platform/algorithms/strand_graph.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "containers/rtree.h"
#include "platform/algorithms/indexed_polyline.h"

namespace sheetnest {
namespace {

constexpr double kWeldTolerance = 0.001;
// A strand meets itself only after running this many times as far as the gap is wide.
constexpr double kMinLoopToGap = 4;
// Ends that cross are plainly meant to meet, so they may overshoot by this many times the reach.
constexpr double kOvershootToReach = 5;

bool StaysNear(const TVPolyline2D& points, const TVPolyline2D& other, double tol) {
  const TIndexedPolyline indexed(other);
  return std::ranges::all_of(points, [&](TPoint2D point) { return indexed.IsNear(point, tol); });
}

bool Coincide(const TVPolyline2D& a, const TVPolyline2D& b, double tol) {
  return a.GetBound().Equals(b.GetBound(), 2 * tol) && StaysNear(a, b, tol) && StaysNear(b, a, tol);
}

/// A place on a strand: the index of a segment plus the position in it.
struct TFoot {
  int Strand = 0;
  double Param = 0;
  TPoint2D Point;
  double Distance = 0;
  int Node = 0;  ///< The one that meets the strand there.
};

struct TFreeEnd {
  int Strand = 0;
  bool IsStart = false;
  TPoint2D Point;
  int Node = 0;
};

/// The length of the strand between one of its ends and a point on a segment.
double LengthBetween(const TVPolyline2D& points, bool from_start, int segment, TPoint2D point) {
  TVPolyline2D stretch = from_start ? TVPolyline2D(points.begin(), points.begin() + segment + 1)
                                    : TVPolyline2D(points.rbegin(), points.rend() - segment - 1);
  stretch.push_back(point);
  return stretch.Length();
}

void AppendSplit(const TStrand& strand, std::vector<TFoot> feet, std::vector<TStrand>& strands) {
  std::ranges::stable_sort(feet, {}, &TFoot::Param);
  TStrand piece{strand.Source, {strand.Points.front()}, strand.Nodes};
  int next = 1;
  for (const TFoot& foot : feet) {
    for (; next < foot.Param; ++next) piece.Points.push_back(strand.Points[next]);
    piece.Points.push_back(foot.Point);
    piece.Nodes[1] = foot.Node;
    strands.push_back(std::exchange(piece, {strand.Source, {foot.Point}, {foot.Node, strand.Nodes[1]}}));
  }
  piece.Points.insert(piece.Points.end(), strand.Points.begin() + next, strand.Points.end());
  strands.push_back(std::move(piece));
}

class TStrandLinker {
 public:
  TStrandLinker(std::vector<TStrand> strands, double reach, double overlap) : FReach(reach), FOverlap(overlap) {
    FGraph.Strands = std::move(strands);
  }

  TStrandGraph Link() {
    WeldEnds();
    SetDoubledAside();
    if (const std::vector<TFreeEnd> ends = FreeEnds(); !ends.empty()) {
      PairFreeEnds(ends);
      Renumber();
      MeetSides(FreeEnds());
      MeetAtCrossings(FreeEnds());
      SetDoubledAside();
    }
    FGraph.NodeCount = static_cast<int>(FMergedInto.size());
    return std::move(FGraph);
  }

 private:
  void WeldEnds() {
    TRTree<int> nodes;
    const auto node_at = [&](TPoint2D point) {
      const std::vector<int> near = nodes.Search(TRect2D::AtPoint(point), kWeldTolerance);
      if (!near.empty()) return std::ranges::min(near);
      const int node = NewNode();
      nodes.Insert(node, TRect2D::AtPoint(point));
      return node;
    };
    for (TStrand& strand : FGraph.Strands)
      strand.Nodes = {node_at(strand.Points.front()), node_at(strand.Points.back())};
  }

  int NewNode() { return FMergedInto.emplace_back(static_cast<int>(FMergedInto.size())); }

  int RootOf(int node) {
    while (FMergedInto[node] != node) node = FMergedInto[node] = FMergedInto[FMergedInto[node]];
    return node;
  }

  void MergeNodes(int a, int b) {
    const int root = RootOf(b);
    FMergedInto[RootOf(a)] = root;
  }

  void Renumber() {
    for (TStrand& strand : FGraph.Strands) strand.Nodes = {RootOf(strand.Nodes[0]), RootOf(strand.Nodes[1])};
  }

  void SetDoubledAside() {
    std::map<std::pair<int, int>, std::vector<int>> kept_between;
    std::vector<TStrand> kept;
    for (TStrand& strand : FGraph.Strands) {
      std::vector<int>& rivals = kept_between[std::minmax(strand.Nodes[0], strand.Nodes[1])];
      const auto covers = [&](int rival) { return Coincide(kept[rival].Points, strand.Points, FOverlap); };
      if (std::ranges::any_of(rivals, covers)) {
        FGraph.Doubled.push_back(std::move(strand));
      } else {
        rivals.push_back(static_cast<int>(kept.size()));
        kept.push_back(std::move(strand));
      }
    }
    FGraph.Strands = std::move(kept);
  }

  [[nodiscard]] std::vector<TFreeEnd> FreeEnds() const {
    std::vector<int> degrees(FMergedInto.size());
    for (const TStrand& strand : FGraph.Strands) {
      for (const int node : strand.Nodes) ++degrees[node];
    }
    std::vector<TFreeEnd> ends;
    for (int i = 0; i < std::ssize(FGraph.Strands); ++i) {
      const TStrand& strand = FGraph.Strands[i];
      if (degrees[strand.Nodes[0]] == 1) ends.push_back({i, true, strand.Points.front(), strand.Nodes[0]});
      if (degrees[strand.Nodes[1]] == 1) ends.push_back({i, false, strand.Points.back(), strand.Nodes[1]});
    }
    return ends;
  }

  void PairFreeEnds(const std::vector<TFreeEnd>& ends) {
    std::vector<std::tuple<double, int, int>> pairs;
    TRTree<int> earlier;
    for (int i = 0; i < std::ssize(ends); ++i) {
      for (const int j : earlier.Search(TRect2D::AtPoint(ends[i].Point), FReach)) {
        const double gap = ends[i].Point.DistanceTo(ends[j].Point);
        const bool own = ends[i].Strand == ends[j].Strand;
        if (gap > FReach || (own && FGraph.Strands[ends[i].Strand].Points.Length() < kMinLoopToGap * gap)) continue;
        pairs.emplace_back(gap, j, i);
      }
      earlier.Insert(i, TRect2D::AtPoint(ends[i].Point));
    }
    std::ranges::sort(pairs);
    std::vector<bool> paired(ends.size());
    for (const auto& [gap, first, second] : pairs) {
      if (paired[first] || paired[second]) continue;
      paired[first] = paired[second] = true;
      MergeNodes(ends[first].Node, ends[second].Node);
    }
  }

  /// For each end, the nearest place within reach on a strand that does not merely lead up to that end.
  [[nodiscard]] std::vector<std::optional<TFoot>> FindFeet(const std::vector<TFreeEnd>& ends) const {
    TRTree<int> index;
    for (int i = 0; i < std::ssize(ends); ++i) index.Insert(i, TRect2D::AtPoint(ends[i].Point));
    std::vector<std::optional<TFoot>> feet(ends.size());
    for (int strand = 0; strand < std::ssize(FGraph.Strands); ++strand) {
      const TVPolyline2D& points = FGraph.Strands[strand].Points;
      for (int segment = 0; segment < points.LineCount(); ++segment) {
        for (const int i : index.Search(points.Line(segment).GetBound(), FReach)) {
          const TClosestPoint foot = points.Line(segment).GetClosedPointTo(ends[i].Point);
          if (foot.Distance > (feet[i] ? feet[i]->Distance : FReach)) continue;
          if (LeadsUpTo(ends[i], strand, segment, foot.Point)) continue;
          feet[i] = TFoot{strand, segment + foot.Param, foot.Point, foot.Distance, ends[i].Node};
        }
      }
    }
    return feet;
  }

  [[nodiscard]] bool LeadsUpTo(const TFreeEnd& end, int strand, int segment, TPoint2D point) const {
    const TStrand& own = FGraph.Strands[end.Strand];
    if (strand == end.Strand) return LengthBetween(own.Points, end.IsStart, segment, point) < kMinLoopToGap * FReach;
    const int far_node = own.Nodes[end.IsStart ? 1 : 0];
    return own.Points.Length() <= FReach && std::ranges::count(FGraph.Strands[strand].Nodes, far_node) > 0;
  }

  void MeetSides(const std::vector<TFreeEnd>& ends) {
    std::vector<std::vector<TFoot>> cuts(FGraph.Strands.size());
    for (const std::optional<TFoot>& foot : FindFeet(ends)) {
      if (!foot) continue;
      if (const std::optional<int> node = NodeBeside(*foot, cuts[foot->Strand])) {
        MergeNodes(foot->Node, *node);
      } else {
        cuts[foot->Strand].push_back(*foot);
      }
    }
    Split(std::move(cuts));
  }

  void MeetAtCrossings(const std::vector<TFreeEnd>& ends) {
    const double overshoot = kOvershootToReach * FReach;
    std::vector<std::vector<TFoot>> cuts(FGraph.Strands.size());
    TRTree<int> waiting;
    for (int i = 0; i < std::ssize(ends); ++i) {
      const std::vector<int> near = waiting.Search(TRect2D::AtPoint(ends[i].Point), 2 * overshoot);
      const auto met =
          std::ranges::find_if(near, [&](int j) { return CutAtCrossing(ends[i], ends[j], overshoot, cuts); });
      if (met == near.end()) {
        waiting.Insert(i, TRect2D::AtPoint(ends[i].Point));
      } else {
        waiting.Remove(*met);
      }
    }
    Split(std::move(cuts));
  }

  /// False unless the two ends are of different sources that cross just before them.
  bool CutAtCrossing(const TFreeEnd& a, const TFreeEnd& b, double overshoot, std::vector<std::vector<TFoot>>& cuts) {
    if (FGraph.Strands[a.Strand].Source == FGraph.Strands[b.Strand].Source) return false;
    for (const TPoint2D point : FGraph.Strands[a.Strand].Points.CrossWith(FGraph.Strands[b.Strand].Points)) {
      if (!point.Equals(a.Point, overshoot) || !point.Equals(b.Point, overshoot)) continue;
      const int node = NewNode();
      for (const int strand : {a.Strand, b.Strand}) {
        cuts[strand].push_back({strand, FGraph.Strands[strand].Points.GetClosedPointTo(point).Param, point, 0, node});
      }
      return true;
    }
    return false;
  }

  void Split(std::vector<std::vector<TFoot>> cuts) {
    std::vector<TStrand> split;
    for (std::size_t i = 0; i < cuts.size(); ++i) AppendSplit(FGraph.Strands[i], std::move(cuts[i]), split);
    FGraph.Strands = std::move(split);
    Renumber();
  }

  /// A node on the strand so near to the foot that a split would only leave a stump.
  [[nodiscard]] std::optional<int> NodeBeside(const TFoot& foot, const std::vector<TFoot>& cuts) const {
    const TStrand& strand = FGraph.Strands[foot.Strand];
    const double to_start = foot.Point.DistanceTo(strand.Points.front());
    const double to_end = foot.Point.DistanceTo(strand.Points.back());
    const int node = strand.Nodes[to_start <= to_end ? 0 : 1];
    if (std::min(to_start, to_end) <= FReach && node != foot.Node) return node;
    const auto cut =
        std::ranges::find_if(cuts, [&](const TFoot& other) { return other.Point.Equals(foot.Point, FOverlap); });
    return cut == cuts.end() ? std::nullopt : std::optional(cut->Node);
  }

  double FReach;
  double FOverlap;
  TStrandGraph FGraph;
  std::vector<int> FMergedInto;  ///< For each node; itself for one that stands.
};

}  // namespace

TStrandGraph LinkStrands(std::vector<TStrand> strands, double reach, double overlap) {
  return TStrandLinker(std::move(strands), reach, overlap).Link();
}

}  // namespace sheetnest
