/*
 * Orders placed parts by the position of their node in the sheet's cutting order and, within one
 * group node, by their position in its group. The comparison looks both up at each call, whereas
 * the sort collects them beforehand and compares the stored pairs.
 */
#include "model/groups/parts_sort_list.h"

#include <unordered_map>
#include <utility>

#include "model/groups/part_group_node.h"
#include "model/sheets/nest_result.h"
#include "platform/base/merge_sort.h"

namespace sheetnest {

int TPartsSortList::CompareByGsNode(const TWyxNestedPart& a, const TWyxNestedPart& b) const {
  if (a.GetNode() != b.GetNode()) {
    const TGsTopNode& order = FNestResult->GetTopNode();
    return CompareValue(order.GetNodeID(a.GetNode()), order.GetNodeID(b.GetNode()));
  }
  const auto* node = As<TGsPartGroupNode>(a.GetNode());
  return node ? CompareValue(node->GetGroup().IndexOf(&a), node->GetGroup().IndexOf(&b)) : 0;
}

void TPartsSortList::SortByNodeID() {
  // Searching a large group at each comparison would take quadratic time.
  const TGsTopNode& order = FNestResult->GetTopNode();
  std::unordered_map<const TWyxNestedPart*, std::pair<int, int>> place_of;
  for (const auto& part : *this) {
    const int node_id = order.GetNodeID(part->GetNode());
    // The first part met of a group node enters the places of the others too, such as {3, 0}, {3,
    // 1} and {3, 2}, so those stop here and the group is walked only once.
    if (!place_of.try_emplace(part.get(), node_id, 0).second) continue;
    const auto* node = As<TGsPartGroupNode>(part->GetNode());
    for (int i = 0; node && i < std::ssize(node->GetGroup()); ++i) {
      const auto& member = node->GetGroup()[i];
      if (member->GetNode() == node) place_of[member.get()] = {node_id, i};
    }
  }
  MergeSort(*this, [&place_of](const auto& a, const auto& b) { return place_of[a.get()] < place_of[b.get()]; });
}

}  // namespace sheetnest
