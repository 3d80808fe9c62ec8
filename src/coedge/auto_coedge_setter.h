#pragma once

#include <map>
#include <memory>
#include <vector>

#include "model/groups/part_group_node.h"
#include "model/sheets/nest_result.h"
#include "platform/engine/engine_result.h"

namespace sheetnest {

/// Turns one co-edge group of an engine sheet into placements, groups and group nodes for a nest result.
///
/// Unless `IsOriNested`, call `GetCoedgeInfo` once, give each group to the sheet's `AddCoedgeParts` while the setter
/// lives (it holds their nodes until then), and call `SetCoEdgeRelation`.
class TAutoCoedgeSetter {
 public:
  /// `continue_parts` maps the `GroupId` of a part that lay there before the run to its position among the sheet's
  /// shapes; such a part without an entry is left out. When the group has a new part, the old placements are erased
  /// and made anew with their technology.
  TAutoCoedgeSetter(TWyxNestResult& sheet, const std::map<int, int>& continue_parts, const TNestedPartResults& group);

  /// No part of the group is new, so the sheet stays as it is.
  [[nodiscard]] bool IsOriNested() const { return FIsOriNested; }
  /// The sets of parts that really share edges, each in cutting order and with its node. The parts that share none
  /// are placed on the sheet.
  [[nodiscard]] std::vector<TWyxNestedGroup> GetCoedgeInfo();
  /// Records the shared edges with the sheet, and in `recorder`.
  void SetCoEdgeRelation(TCoedgeRelationRecorder& recorder) const;

  /// The new placements; after `GetCoedgeInfo`, those that are in groups.
  [[nodiscard]] const TNestedPartList& GetResultshapes() const { return FCoedgeShapes; }
  /// The placements of the group that lay on the sheet before.
  [[nodiscard]] const TNestedPartList& GetDeleteShapes() const { return FDeleteShapeList; }
  [[nodiscard]] const TNestedPartList& GetSingleShapes() const { return FSingleShapes; }
  [[nodiscard]] const std::vector<std::shared_ptr<TGsPartGroupNode>>& GetCoedgeNodeList() const {
    return FCoedgeNodeList;
  }

 private:
  void GenerateCoedgePath();
  void GenerateSinglePart();
  [[nodiscard]] std::vector<TWyxNestedGroup> CalcCoedgeNode();
  void GroupSort(TWyxNestedGroup& group) const;

  TWyxNestResult& FNestResult;
  TNestedPartList FCoedgeShapes;
  TGroupSet<std::shared_ptr<TWyxNestedPart>> FCoedgeGroupSet;
  TCoedgeResults FCoedgeResults;
  TNestedPartList FSingleShapes;
  TNestedPartList FDeleteShapeList;
  std::vector<std::shared_ptr<TGsPartGroupNode>> FCoedgeNodeList;
  bool FIsOriNested = true;
};

}  // namespace sheetnest
