#pragma once

#include <memory>

#include "containers/ordered_map.h"
#include "model/groups/part_group_node.h"

namespace sheetnest {

/// Placements, each with a node that cuts it or once did; null for none.
using TPartNodeDict = TOrderedMap<std::shared_ptr<TWyxNestedPart>, std::shared_ptr<TGsNode>>;

/// Erases the nodes that the placements have, and lets the given ones cut them. The node of an erased placement stays
/// erased until the placement is restored.
void SwitchNodes(const TPartNodeDict& nodes);

/// The live placements that are cut together with this one, in their order, itself included.
[[nodiscard]] TNestedPartList PartsCutWith(TWyxNestedPart& placement);

/// Adds a node to an order right before `place`, or at the end when that is not in the order.
void AddNodeBefore(TGsTopNode& order, const std::shared_ptr<TGsNode>& node, const TGsNode* place);

}  // namespace sheetnest
