/*
 * Collects the strokes that cut one cluster, and can reorder them so that pieces stay attached
 * while they are being cut. Strokes added to a `TClusterWalk` mark their edges as taken, and
 * `Finish` then adds what is left of the outer boundary. `KeepHeldUntilCut` works on a complete
 * set of strokes, which it rebuilds from the last cut to the first.
 */
#include "platform/cutting/cluster_walk.h"

#include <limits>
#include <set>
#include <unordered_map>

namespace sheetnest {
namespace {

/// Plays the cutting backwards, mending edge after edge. An edge may be mended only beside a face that is joined to the
/// sheet again, and the edge that joins a face is the one whose cut frees it.
class TMending {
 public:
  TMending(const TCutGraph& graph, const TWalkStrokes& strokes) : FGraph(graph) {
    for (const TWalkStroke& stroke : strokes) {
      for (const TWalkStep& step : stroke.Steps) {
        FTimeOfEdge[TCutGraph::EdgeOf(step.Half)] = static_cast<int>(FSteps.size());
        FSteps.push_back({step, &stroke});
      }
    }
  }

  // The outer face stands for the sheet. Say two parts share a divider, and the plan cuts the
  // boundary in one stroke, steps 0 and 1, and then the divider as step 2. Only 0 and 1 touch the
  // outer face, so 1 is mended, then 0, then 2. Turned round, the divider is cut first, while the
  // boundary still holds both parts.
  TWalkStrokes Run(int outer_face) {
    Join(outer_face);
    TWalkStrokes strokes;
    int turn = std::numeric_limits<int>::max();
    while (!FReady.empty()) {
      int time = *FReady.rbegin();
      const TWalkStroke* planned = FSteps[time].Stroke;
      // Going backwards the turn may only fall, so that it does not fall in the finished order:
      // planned turns met as 2, 3, 1 become 2, 2, 1.
      turn = std::min(turn, planned->Turn);
      TWalkStroke& stroke = strokes.emplace_back(TWalkStroke{.Turn = turn});
      // The run ends at a step that is not ready or belongs to another stroke. Below step 0
      // `contains` is false, which keeps the index in range.
      for (; FReady.contains(time) && FSteps[time].Stroke == planned; --time) Mend(time, stroke);
      std::ranges::reverse(stroke.Steps);
    }
    std::ranges::reverse(strokes);
    return strokes;
  }

 private:
  struct TPlannedStep {
    TWalkStep Step;
    const TWalkStroke* Stroke;
    bool IsMended = false;
  };

  bool Join(int face) {
    // A face that is met again is refused, so it is noted as freed only once.
    if (!FJoined.insert(face).second) return false;
    for (const int half : FGraph.Faces()[face]) {
      const int time = FTimeOfEdge.at(TCutGraph::EdgeOf(half));
      if (!FSteps[time].IsMended) FReady.insert(time);
    }
    return true;
  }

  void Mend(int time, TWalkStroke& stroke) {
    const TWalkStep step = FSteps[time].Step;
    FSteps[time].IsMended = true;
    FReady.erase(time);
    stroke.Steps.push_back(step);
    for (const int half : {step.Half, TCutGraph::Opposite(step.Half)}) {
      if (Join(FGraph.FaceLeftOf(half))) stroke.FreedFaces.push_back(FGraph.FaceLeftOf(half));
    }
  }

  const TCutGraph& FGraph;
  std::vector<TPlannedStep> FSteps;
  std::unordered_map<int, int> FTimeOfEdge;
  std::unordered_set<int> FJoined;
  std::set<int> FReady;
};

}  // namespace

TClusterWalk::TClusterWalk(const TCutGraph& graph, int cluster, const std::vector<int>& turns)
    : FGraph(graph), FCluster(graph.Clusters()[cluster]), FTurns(turns), FContours(FCluster.Contours) {
  // Afterwards the front contour has the first turn and the back one the last, which `FirstTurn`
  // and `Finish` rely on.
  std::ranges::stable_sort(FContours, {}, [this](int contour) { return TurnOf(contour); });
}

TPoint2D TClusterWalk::Position() const {
  if (FStrokes.empty()) return FGraph.Cuts().Contours[FContours.front()].Cut->GetBoundBox().Center();
  return FGraph.PointOf(FGraph.EndOf(FStrokes.back().Steps.back().Half));
}

bool TClusterWalk::IsOpen(int half) const {
  const bool on_boundary = FGraph.FaceLeftOf(half) == FCluster.OuterFace ||
                           FGraph.FaceLeftOf(TCutGraph::Opposite(half)) == FCluster.OuterFace;
  return !(FBoundaryIsKept && on_boundary) && !FTaken.contains(TCutGraph::EdgeOf(half));
}

void TClusterWalk::AddStroke(const std::vector<int>& halves) {
  if (halves.empty()) return;
  TWalkStroke& stroke = FStrokes.emplace_back(TWalkStroke{.Turn = FirstTurn()});
  for (const int half : halves) {
    Take(half);
    stroke.Steps.push_back({half, FGraph.SideAlong(half)});
  }
}

void TClusterWalk::AddRuns(std::vector<TWalkStep> steps, int turn, const std::function<bool(const TWalkStep&)>& test) {
  const auto is_wanted = [&](const TWalkStep& step) { return IsOpen(step.Half) && test(step); };
  // A ring is begun at a break, so that no run is parted at its seam.
  if (FGraph.StartOf(steps.front().Half) == FGraph.EndOf(steps.back().Half)) {
    // If steps 0, 1 and 3 of a ring are wanted and 2 is not, beginning at 2 gives the single run
    // 3, 0, 1 instead of two runs. If all are wanted, nothing moves.
    std::ranges::rotate(steps, std::ranges::find_if_not(steps, is_wanted));
  }
  bool running = false;
  for (const TWalkStep& step : steps) {
    // Tested only after the earlier steps were taken, so an edge that occurs twice in the steps is
    // cut once.
    const bool was_running = std::exchange(running, is_wanted(step));
    if (!running) continue;
    if (!was_running) FStrokes.push_back({.Turn = turn});
    FStrokes.back().Steps.push_back(step);
    Take(step.Half);
  }
}

std::vector<TWalkStep> TClusterWalk::BoundarySteps() const {
  std::vector<int> halves = FGraph.Faces()[FCluster.OuterFace];
  const auto runs_as_drawn = [this](int half) { return FGraph.Sides()[FGraph.SideAlong(half)].Half == half; };
  // The ring goes the way that at least half of its halves are drawn. If 2 of 6 agree, 4 is less
  // than 6, and the ring is turned by reversing the order and each half.
  if (2 * std::ranges::count_if(halves, runs_as_drawn) < std::ssize(halves)) {
    std::ranges::reverse(halves);
    std::ranges::transform(halves, halves.begin(), TCutGraph::Opposite);
  }
  const TPoint2D position = Position();
  const auto distance = [&](int half) { return FGraph.PointOf(FGraph.StartOf(half)).DistanceTo(position); };
  std::ranges::rotate(halves, std::ranges::min_element(halves, {}, distance));
  std::vector<TWalkStep> steps;
  for (const int half : halves) steps.push_back({half, FGraph.SideAlong(half)});
  return steps;
}

TWalkStrokes TClusterWalk::Finish() {
  // The boundary must be let go before `AddRuns`, as `IsOpen` refuses its edges while it is kept.
  // If it was kept, it is due with the last part, otherwise with the first.
  const int turn = std::exchange(FBoundaryIsKept, false) ? TurnOf(FContours.back()) : FirstTurn();
  AddRuns(BoundarySteps(), turn, [](const TWalkStep&) { return true; });
  return std::move(FStrokes);
}

TWalkStrokes KeepHeldUntilCut(const TCutGraph& graph, int cluster, const TWalkStrokes& strokes) {
  return TMending(graph, strokes).Run(graph.Clusters()[cluster].OuterFace);
}

}  // namespace sheetnest
