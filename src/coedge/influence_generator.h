#pragma once

#include <memory>

#include "coedge/node_switch.h"
#include "containers/collection.h"

namespace sheetnest {

class TWyxNestResult;

/// Rebuilds the cutting order of groups that lose parts, and can take that back. One object serves one change.
class TCoedgeInfluenceGenerator {
 public:
  /// A part that leaves its group; one that is in no group is ignored.
  void Add(TWyxNestedPart& placement);
  /// Puts nodes in the place of each group's node: one for each set of members that the sheet still records as joined,
  /// and one for each member that is left alone. Remove the relations of the leaving parts first (erasing does); one
  /// that is still live gets a node of its own. A group that leaves as a whole keeps its node.
  void ModifyNode(TWyxNestResult& sheet);
  /// Lets `Redo` bring back the nodes that the regrouped parts have now.
  void UpdateNodeDict();

  void Undo() { SwitchNodes(FOriNodeDict); }
  void Redo() { SwitchNodes(FNewNodeDict); }

  /// Each regrouped part, with the group node that it had.
  [[nodiscard]] const TPartNodeDict& GetOriNodeDict() const { return FOriNodeDict; }

 private:
  void Regroup(TGsPartGroupNode& old_node, const TWyxNestedGroup& members, TWyxNestResult& sheet);

  TOrderedMap<std::shared_ptr<TGsPartGroupNode>, TCollection<const TWyxNestedPart*>> FRemovePartGroupDic;
  TPartNodeDict FOriNodeDict;
  TPartNodeDict FNewNodeDict;
};

}  // namespace sheetnest
