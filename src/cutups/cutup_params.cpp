/*
 * Ranks two parts by when the sheet cuts them: by the IDs of their nodes under the sheet's top
 * node and, for parts on one group node, by their index in that group. In `pemNest` mode the item
 * of a nested group can answer for a member, so that its node counts.
 */
#include "cutups/cutup_params.h"

#include "model/groups/part_group_node.h"
#include "model/paths/nest_memento.h"
#include "model/sheets/nest_result.h"
#include "model/sheets/nested_group_parts.h"

namespace sheetnest {
namespace {

/// In path-edit mode the members of a group that is cut as a whole have one item in their place.
const TWyxInsert& StandInFor(const TWyxInsert& part) {
  const auto* placement = As<TWyxNestedPart>(part);
  const TWyxNestResult* sheet = placement && placement->GetPartEditMode() == pemNest ? placement->GetPlate() : nullptr;
  if (!sheet || !sheet->GetNestMemento()) return part;
  for (const auto& copy : sheet->GetNestMemento()->GetNewNestedParts()) {
    if (const auto* item = As<TWyxNestedGroupParts>(copy); item && item->GetGroup().Contains(&part)) return *item;
  }
  return part;
}

}  // namespace

TGsNode* CuttingNodeOf(const TWyxInsert& part) { return StandInFor(part).GetNode(); }

int CompareCutPathOrder(const TWyxInsert* a, const TWyxInsert* b, const TWyxNestResult& sheet) {
  if (!a || !b || a == b) return 0;
  if (const TWyxInsert *first = &StandInFor(*a), *second = &StandInFor(*b); first != second) {
    a = first;
    b = second;
  }
  if (!a->GetNode() || !b->GetNode()) return 0;
  if (a->GetNode() != b->GetNode()) {
    // With ID 4 for `a` and 7 for `b` the answer is 1, the other way round -1.
    return sheet.GetTopNode().GetNodeID(b->GetNode()) > sheet.GetTopNode().GetNodeID(a->GetNode()) ? 1 : -1;
  }
  const auto* group = As<TGsPartGroupNode>(a->GetNode());
  if (!group) return 0;
  return group->GetGroup().IndexOf(b) > group->GetGroup().IndexOf(a) ? 1 : -1;
}

}  // namespace sheetnest
