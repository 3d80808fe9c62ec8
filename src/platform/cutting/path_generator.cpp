/*
 * Runs the whole way from collected shapes to a path in cutting order. Generate sorts out the
 * cuts, builds the graph, orders the sharing parts, walks each cluster with the pattern of the
 * derived class, turns the strokes into curves and schedules everything. The derived classes
 * supply only the pattern, or set a parameter. Check reads the status and path that Generate has
 * left behind.
 */
#include "platform/cutting/path_generator.h"

#include <optional>

#include "platform/cutting/cut_schedule.h"
#include "platform/cutting/part_order.h"
#include "platform/cutting/path_check.h"
#include "platform/cutting/stroke_builder.h"
#include "platform/cutting/walk_patterns.h"

namespace sheetnest {
namespace {

bool WalkAnyGroup(TClusterWalk& walk) {
  WalkPartByPart(walk);
  return true;
}

/// Without their curves; nothing when the pattern refuses a cluster.
std::optional<std::vector<TClusterCuts>> WalkClusters(const TCutGraph& graph, const std::vector<int>& parts,
                                                      bool boundary_last,
                                                      const std::function<bool(TClusterWalk&)>& pattern) {
  std::vector<int> turns(graph.Cuts().Items.size());
  // Turns the list of parts inside out: parts 2, 0 give item 2 turn 0 and item 0 turn 1. Items
  // that share nothing keep 0.
  for (int turn = 0; turn < std::ssize(parts); ++turn) turns[parts[turn]] = turn;
  std::vector<TClusterCuts> clusters;
  for (int cluster = 0; cluster < std::ssize(graph.Clusters()); ++cluster) {
    TClusterWalk walk(graph, cluster, turns);
    // Must be set before the pattern lays its strokes.
    if (boundary_last) walk.KeepBoundaryForLast();
    // One refusal drops the clusters already walked, so a group is never cut in a mixture of
    // patterns.
    if (!pattern(walk)) return std::nullopt;
    clusters.push_back({.Strokes = KeepHeldUntilCut(graph, cluster, walk.Finish())});
  }
  return clusters;
}

/// All items in their given order, with the places of the sharing ones filled from `parts`.
std::vector<int> SequenceOf(const TGroupCuts& cuts, const std::vector<int>& parts) {
  // Needs exactly one entry in `parts` for each sharing item. With items 0 and 2 sharing, 1 loose
  // and parts 2, 0, the sequence is 2, 1, 0.
  std::vector<int> sequence;
  auto next = parts.begin();
  for (int item = 0; item < std::ssize(cuts.Items); ++item)
    sequence.push_back(cuts.Items[item].IsShared ? *next++ : item);
  return sequence;
}

}  // namespace

void TCoedgePathGenerator::AddSrcShapeInfo(const std::vector<int>* types) {
  if (types) FShapeTypes = *types;
}

std::shared_ptr<TWyxDocPortion> TCoedgePathGenerator::Generate() {
  const TGroupCuts cuts(FShapes, FStretches);
  const TCutGraph graph(cuts);
  const std::vector<int> parts = OrderSharingParts(graph, FParam, FShapeTypes, FCuttedPolygon);
  auto clusters = WalkClusters(graph, parts, FParam.MainAfter, [this](TClusterWalk& walk) { return Walk(walk); });
  FStatus = clusters ? kPathDone : kPathUnsuited;
  // The part-by-part walk accepts every cluster, so `clusters` holds a value from here on.
  if (!clusters) clusters = WalkClusters(graph, parts, FParam.MainAfter, WalkAnyGroup);

  TStrokeBuilder builder(graph, FParam);
  // The schedule reads curves and strokes by the same index, so each stroke needs its entry here.
  for (TClusterCuts& cluster : *clusters) cluster.Curves = builder.Build(cluster.Strokes);
  const std::vector<int> sequence = SequenceOf(cuts, parts);
  FPath = ScheduleCuts(graph, *clusters, sequence);
  // An empty path overrides either earlier status.
  if (FPath.empty()) FStatus = kPathFailed;
  FSequence.clear();
  for (const int item : sequence) FSequence.push_back(FShapes[item]);

  auto portion = New<TWyxDocPortion>();
  for (const auto& shape : FPath) portion->GetShapes().Add(shape);
  return portion;
}

std::uint8_t TCoedgePathGenerator::Check() const {
  // The status starts as failed, so a check before Generate fails without looking at the geometry.
  return !IsFailedPath(FStatus) && CutsEveryContourOnce(FShapes, FPath) ? kCheckPassed : kCheckFailed;
}

bool TUnicursalPathGenerator::Walk(TClusterWalk& walk) const {
  WalkLongStrokes(walk);
  return true;
}

bool TSinglePartPathGenerator::Walk(TClusterWalk& walk) const { return WalkAnyGroup(walk); }

bool TCTypePathGenerator::Walk(TClusterWalk& walk) const {
  WalkOpenTowardsLaterParts(walk);
  return true;
}

TSinglePathWithMainAfter::TSinglePathWithMainAfter(TCoedgeParam param) : TSinglePartPathGenerator(std::move(param)) {
  // Set whatever the caller has passed. The walk stays that of the base class; Generate hands the
  // flag on to it.
  FParam.MainAfter = true;
}

// Unlike the part-by-part walk, this pattern may return false, and Generate then falls back on
// that walk.
bool TLadderPath::Walk(TClusterWalk& walk) const { return WalkLadder(walk, FParam.Sort.AlongRows); }

bool TOneLinePathGenerator::Walk(TClusterWalk& walk) const { return WalkStraightLines(walk, FParam.Sort.AlongRows); }

bool TWavePathGenerator::Walk(TClusterWalk& walk) const { return WalkWave(walk, FParam.Sort.AlongRows); }

}  // namespace sheetnest
