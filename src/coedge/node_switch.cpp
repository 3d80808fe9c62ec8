/*
 * Helpers that swap the nodes cutting a set of placements, list the parts cut by one node, and
 * insert a node at a given place in the order.
 */
#include "coedge/node_switch.h"

#include <algorithm>

namespace sheetnest {

void SwitchNodes(const TPartNodeDict& nodes) {
  // All present nodes are erased before the first is restored: a node may be the present one of
  // one placement and the given one of another, and a single pass could erase it again.
  for (const auto& [placement, node] : nodes) {
    if (TGsNode* current = placement->GetNode()) current->Erase();
  }
  for (const auto& [placement, node] : nodes) {
    placement->SetNode(node.get());
    if (node) node->Restore();
    // The node has heard nothing of the placement while another one cut it.
    if (auto* group_node = As<TGsPartGroupNode>(node)) group_node->MemberChanged();
  }
  for (const auto& [placement, node] : nodes) {
    if (node && placement->IsErased()) node->Erase();
  }
}

TNestedPartList PartsCutWith(TWyxNestedPart& placement) {
  const auto* node = As<TGsPartGroupNode>(placement.GetNode());
  if (!node) return {Share(placement)};
  TNestedPartList members;
  std::ranges::copy_if(node->GetGroup(), std::back_inserter(members), [&](const auto& member) {
    // The placement itself is listed even when erased; other members must be live and still cut by
    // this node.
    return member.get() == &placement || (member->IsLive() && member->GetNode() == node);
  });
  return members;
}

// Works in two steps, an append and then a move to behind the node that precedes `place`; several
// nodes added before the same place thus keep the order of the calls.
void AddNodeBefore(TGsTopNode& order, const std::shared_ptr<TGsNode>& node, const TGsNode* place) {
  order.Add(node);
  if (place && place->GetParent() == &order) order.MoveAfter(*node, order.PriorNode(*place));
}

}  // namespace sheetnest
