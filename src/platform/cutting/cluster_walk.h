#pragma once

#include <functional>
#include <unordered_set>
#include <vector>

#include "platform/cutting/cut_graph.h"

namespace sheetnest {

/// An edge, walked one way along the contour of one of its sides.
struct TWalkStep {
  int Half = 0;
  int Side = 0;
};

/// Steps that follow one another without a break.
struct TWalkStroke {
  std::vector<TWalkStep> Steps;
  int Turn = 0;                 ///< The place, in the order of the sharing parts, at which it is due.
  std::vector<int> FreedFaces;  ///< Filled by `KeepHeldUntilCut`.
};

using TWalkStrokes = std::vector<TWalkStroke>;

/// Collects the strokes over one cluster of a graph, and knows which edges are still to be taken.
class TClusterWalk {
 public:
  /// `turns` holds each sharing item's place in the order of the parts.
  TClusterWalk(const TCutGraph& graph, int cluster, const std::vector<int>& turns);

  [[nodiscard]] const TCutGraph& Graph() const { return FGraph; }
  [[nodiscard]] const TCutGraph::TCluster& Cluster() const { return FCluster; }
  /// By the turns of their parts.
  [[nodiscard]] const std::vector<int>& Contours() const { return FContours; }
  [[nodiscard]] int TurnOf(int contour) const { return FTurns[FGraph.Cuts().Contours[contour].Item]; }
  [[nodiscard]] int FirstTurn() const { return TurnOf(FContours.front()); }
  /// Where the last stroke has ended; before any, the middle of the first part.
  [[nodiscard]] TPoint2D Position() const;

  /// Neither taken nor kept for the end.
  [[nodiscard]] bool IsOpen(int half) const;
  void Take(int half) { FTaken.insert(TCutGraph::EdgeOf(half)); }
  /// Takes the halves, if there are any, as a stroke of the first turn.
  void AddStroke(const std::vector<int>& halves);
  /// A stroke for each run of open steps that pass the test. The steps lie end to end, perhaps in a ring.
  void AddRuns(std::vector<TWalkStep> steps, int turn, const std::function<bool(const TWalkStep&)>& test);

  /// No edge of the outer boundary is open from now on.
  void KeepBoundaryForLast() { FBoundaryIsKept = true; }
  /// Goes round what is left of the outer boundary, and answers all strokes.
  [[nodiscard]] TWalkStrokes Finish();

 private:
  [[nodiscard]] std::vector<TWalkStep> BoundarySteps() const;

  const TCutGraph& FGraph;
  const TCutGraph::TCluster& FCluster;
  const std::vector<int>& FTurns;
  std::vector<int> FContours;
  std::unordered_set<int> FTaken;
  TWalkStrokes FStrokes;
  bool FBoundaryIsKept = false;
};

/// Brings forward whatever would otherwise be cut in a piece that has come loose from the sheet already, and notes the
/// faces that each stroke frees. The strokes must hold every edge of one cluster once.
[[nodiscard]] TWalkStrokes KeepHeldUntilCut(const TCutGraph& graph, int cluster, const TWalkStrokes& strokes);

}  // namespace sheetnest
