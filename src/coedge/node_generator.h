#pragma once

#include <memory>
#include <vector>

#include "coedge/node_cache.h"
#include "coedge/node_switch.h"

namespace sheetnest {

/// Joins parts that the user has put edge to edge into groups, and can take that back. The sheet's record of partners
/// is the host's to keep, from `GetRelation`.
class TCoedgeNodeGenerator {
 public:
  /// An edge between a moving shape, side A, and a placement.
  void Add(const TCoedgeResult& edge) { FCoedgeNodeCache.AddCoedgeRelation(edge); }
  /// The placements that the shape touches; null for an unknown shape, and after `GenerateNode`.
  [[nodiscard]] const TWyxNestedGroup* GetRelation(const TWyxShape& shape) const {
    return FCoedgeNodeCache.GetCoedgeNestedParts(shape);
  }
  /// Readies it for another edit.
  void Clear();

  /// Replaces the nodes of everything that hangs together by one group node at the end of the order, with the path of
  /// `GeneratePathDefault`. Throws `EListError` for a moving shape without a placement, and for a part that it has
  /// regrouped since the last `Clear`.
  void GenerateNode(const TShapeNestedPartDict& placements, TGsTopNode& top_node);
  void Undo() { SwitchNodes(FOriNodeDict); }
  void Redo();

  /// Each regrouped part, with the node that it had.
  [[nodiscard]] const TPartNodeDict& GetOriNodeDict() const { return FOriNodeDict; }
  [[nodiscard]] const std::vector<std::shared_ptr<TGsPartGroupNode>>& GetNewNodeList() const { return FNewNodeList; }

 private:
  void Join(const TCoedgeNodeInfo& cluster, TGsTopNode& top_node);

  TCoedgeNodeCache FCoedgeNodeCache;
  TPartNodeDict FOriNodeDict;
  std::vector<std::shared_ptr<TGsPartGroupNode>> FNewNodeList;
};

}  // namespace sheetnest
