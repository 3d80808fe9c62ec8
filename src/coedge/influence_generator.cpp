/*
 * Leaving parts are first gathered by group node in `Add`; `ModifyNode` then picks the members
 * that stay and hands them to `Regroup`, which puts new nodes in the old one's place. Two
 * dictionaries filled on the way hold each part's node before and after, and `Undo` and `Redo`
 * switch between them.
 */
#include "coedge/influence_generator.h"

#include <algorithm>

#include "model/groups/relation_copy.h"
#include "model/sheets/nest_result.h"
#include "platform/kernel/sorter.h"

namespace sheetnest {

void TCoedgeInfluenceGenerator::Add(TWyxNestedPart& placement) {
  if (auto* node = As<TGsPartGroupNode>(placement.GetNode())) FRemovePartGroupDic[Share(node)].Add(&placement);
}

void TCoedgeInfluenceGenerator::ModifyNode(TWyxNestResult& sheet) {
  for (const auto& [node, leaving] : FRemovePartGroupDic) {
    if (node->IsLive() && leaving.Count() == std::ssize(node->GetGroup())) continue;
    TWyxNestedGroup members;
    for (const auto& member : node->GetGroup()) {
      // A leaving part counts as gone only once it is erased. A member that another node cuts by
      // now is passed over, so that its node is not disturbed.
      const bool has_gone = leaving.Contains(member.get()) && member->IsErased();
      if (!has_gone && member->GetNode() == node.get()) members.push_back(member);
    }
    if (!members.empty()) Regroup(*node, members, sheet);
  }
}

void TCoedgeInfluenceGenerator::Regroup(TGsPartGroupNode& old_node, const TWyxNestedGroup& members,
                                        TWyxNestResult& sheet) {
  for (const auto& member : members) FOriNodeDict.Add(member, Share(old_node));
  // A recorded partner from outside the group is left where it is: its own node goes on cutting it.
  std::vector<std::shared_ptr<TGsNode>> group_nodes;
  for (TWyxNestedGroup& cluster : FindCoedgeClusters(members, sheet.GetCoedgeRelation())) {
    group_nodes.push_back(TGsPartGroupNode::CreateGroup(std::move(cluster)));
  }
  TCollection<TGsNode*> new_nodes;
  for (const auto& member : members) {
    // Clustered members have their new group node by now, so one that still points at the old node
    // was in no cluster.
    const bool is_alone = member->GetNode() == &old_node;
    new_nodes.Add(FNewNodeDict.Add(member, is_alone ? New<TGsShapeNode>(member) : Share(member->GetNode())).get());
  }
  old_node.Erase();
  for (TGsNode* node : SortNodes(new_nodes.ToArray(), sheet.GetHomeRef(), TSortKind::Nearest)) {
    AddNodeBefore(sheet.GetTopNode(), Share(node), &old_node);
  }
}

void TCoedgeInfluenceGenerator::UpdateNodeDict() {
  for (auto& [placement, node] : FNewNodeDict) node = Share(placement->GetNode());
}

}  // namespace sheetnest
