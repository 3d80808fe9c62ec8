/*
 * Converts one engine group into sheet placements, then derives from the edges found between them
 * which placements form groups and which stand alone. The constructor builds the placements and
 * retires the old ones. The search results feed both the group set and the list of relations
 * recorded later, so the relations stay empty until the search has run. Groups must exist before
 * the singles are picked out, because a single is a placement that no group contains.
 */
#include "coedge/auto_coedge_setter.h"

#include <ranges>

#include "coedge/coedge_search.h"
#include "coedge/engine_placement.h"
#include "platform/kernel/sorter.h"

namespace sheetnest {

TAutoCoedgeSetter::TAutoCoedgeSetter(TWyxNestResult& sheet, const std::map<int, int>& continue_parts,
                                     const TNestedPartResults& group)
    : FNestResult(sheet) {
  for (const auto& placed : group) {
    if (placed->IsNew()) {
      FIsOriNested = false;
      FCoedgeShapes.push_back(InstanceOf(*placed));
    } else if (const auto position = continue_parts.find(placed->GroupId()); position != continue_parts.end()) {
      auto& existing = Cast<TWyxNestedPart>(sheet.GetShapes()[position->second]);
      TWyxNestedPart& renewed = *FCoedgeShapes.emplace_back(InstanceOf(*placed));
      existing.CopyTechTo(renewed, true);
      renewed.SetPosInvalid(existing.GetPosInvalid());
      renewed.AssignedExtraShapes(existing.GetExtraShapes());
      FDeleteShapeList.push_back(Share(existing));
    }
  }
  // Erasing waits until the loop has seen the whole group, because the new part that makes it
  // necessary may come last.
  if (FIsOriNested) return;
  for (const auto& existing : FDeleteShapeList) existing->Erase();
}

std::vector<TWyxNestedGroup> TAutoCoedgeSetter::GetCoedgeInfo() {
  GenerateCoedgePath();
  GenerateSinglePart();
  return CalcCoedgeNode();
}

void TAutoCoedgeSetter::GenerateCoedgePath() {
  const std::vector<TCoedgeResults> found = FindCoedgesWithEarlier({FCoedgeShapes.begin(), FCoedgeShapes.end()});
  for (const TCoedgeResults& edges : std::views::reverse(found)) {
    for (const TCoedgeResult& edge : edges) {
      FCoedgeResults.push_back(edge);
      FCoedgeGroupSet.AddGroup({Share(As<TWyxNestedPart>(edge.ShapeA)), Share(As<TWyxNestedPart>(edge.ShapeB))});
    }
  }
}

void TAutoCoedgeSetter::GenerateSinglePart() {
  const auto is_single = [this](const auto& placement) { return FCoedgeGroupSet.QueryGroup(placement) < 0; };
  for (const auto& placement : std::views::reverse(FCoedgeShapes)) {
    if (is_single(placement)) FSingleShapes.push_back(FNestResult.PlacePart(placement));
  }
  // The same predicate as above, so what is removed here is exactly what was just placed on the
  // sheet as a single.
  std::erase_if(FCoedgeShapes, is_single);
}

std::vector<TWyxNestedGroup> TAutoCoedgeSetter::CalcCoedgeNode() {
  std::vector<TWyxNestedGroup> groups;
  for (const TNestedPartList& members : FCoedgeGroupSet.Groups()) {
    TWyxNestedGroup& group = groups.emplace_back(members);
    GroupSort(group);
    FCoedgeNodeList.push_back(TGsPartGroupNode::CreateGroup(group));
  }
  return groups;
}

void TAutoCoedgeSetter::GroupSort(TWyxNestedGroup& group) const {
  const TWyxShapeList sorted = SortShapes(group.ToShapeList(), FNestResult.GetHomeRef(), TSortKind::Grid);
  // A sorted list of another length cannot be written back member by member, so the group then
  // keeps its order.
  if (sorted.size() != group.size()) return;
  for (std::size_t i = 0; i < sorted.size(); ++i) group[i] = Share(Cast<TWyxNestedPart>(sorted[i]));
}

void TAutoCoedgeSetter::SetCoEdgeRelation(TCoedgeRelationRecorder& recorder) const {
  for (const TCoedgeResult& edge : FCoedgeResults) {
    auto* a = As<TWyxNestedPart>(edge.ShapeA);
    auto* b = As<TWyxNestedPart>(edge.ShapeB);
    FNestResult.GetCoedgeRelation().AddRelation(a, b);
    recorder.AddRelation(a, b);
  }
}

}  // namespace sheetnest
