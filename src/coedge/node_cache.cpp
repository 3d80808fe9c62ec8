/*
 * Gathers new shared edges by moving shape, then works out which placements hang together.
 * `GetInfoList` links each moving part's cutting step, its group node or else the part itself,
 * with the steps that it touches, and splits every resulting cluster into moved and placed parts.
 */
#include "coedge/node_cache.h"

#include <unordered_set>

#include "coedge/node_switch.h"
#include "containers/group_set.h"

namespace sheetnest {
namespace {

/// The same for placements that are cut together.
const TWyxObject* StepOf(const TWyxNestedPart& placement) {
  if (const auto* node = As<TGsPartGroupNode>(placement.GetNode())) return node;
  return &placement;
}

}  // namespace

void TCoedgeNodeCache::AddCoedgeRelation(const TCoedgeResult& edge) {
  auto& placed = Cast<TWyxNestedPart>(edge.ShapeB);
  TRecord& record = FOriDataRecord[edge.ShapeA.get()];
  record.Shape = edge.ShapeA;
  record.Touched.push_back(Share(placed));
  FPartBs.Add(&placed);
}

void TCoedgeNodeCache::Clear() {
  FPartBs.Clear();
  FOriDataRecord.Clear();
}

const TWyxNestedGroup* TCoedgeNodeCache::GetCoedgeNestedParts(const TWyxShape& shape) const {
  const TRecord* record = FOriDataRecord.TryGetValue(&shape);
  return record ? &record->Touched : nullptr;
}

std::vector<TCoedgeNodeInfo> TCoedgeNodeCache::GetInfoList(const TShapeNestedPartDict& placements) const {
  TGroupSet<const TWyxObject*> clusters;
  std::vector<TWyxNestedPart*> reached = FPartBs.ToArray();
  for (const auto& [shape, record] : FOriDataRecord) {
    TWyxNestedPart* moved = reached.emplace_back(placements.At(shape).get());
    // If M1 touches P, and M2 touches P and Q, the two sets meet in P and all four form one
    // cluster.
    TCollection<const TWyxObject*> steps{StepOf(*moved)};
    for (const auto& placed : record.Touched) steps.Add(StepOf(*placed));
    clusters.AddGroup(steps.ToArray());
  }

  std::unordered_set<const TWyxNestedPart*> moved;
  for (const auto& [shape, placement] : placements) moved.insert(placement.get());
  std::unordered_set<const TWyxObject*> listed;
  std::vector<TCoedgeNodeInfo> infos(clusters.GroupCount());
  for (TWyxNestedPart* placement : reached) {
    // One placement stands for its whole step, since `PartsCutWith` brings in the other members; a
    // group reached through two of them would otherwise be listed twice.
    if (!listed.insert(StepOf(*placement)).second) continue;
    TCoedgeNodeInfo& info = infos[clusters.QueryGroup(StepOf(*placement))];
    for (const auto& member : PartsCutWith(*placement)) {
      (moved.contains(member.get()) ? info.Moved : info.Placed).push_back(member);
    }
  }
  return infos;
}

}  // namespace sheetnest
