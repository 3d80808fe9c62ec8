#pragma once

#include <memory>
#include <vector>

#include "containers/collection.h"
#include "model/groups/nested_group.h"
#include "platform/cutting/coedge_result.h"

namespace sheetnest {

/// For each shape that stood for a moving part in the search for shared edges, the placement that it has become.
using TShapeNestedPartDict = TOrderedMap<const TWyxShape*, std::shared_ptr<TWyxNestedPart>>;

/// Placements that hang together, through new shared edges or through the nodes that they have.
struct TCoedgeNodeInfo {
  TNestedPartList Placed;
  TNestedPartList Moved;
};

/// Remembers which placed parts the moving shapes touch.
class TCoedgeNodeCache {
 public:
  /// Throws `EInvalidCast` unless side B is a placement.
  void AddCoedgeRelation(const TCoedgeResult& edge);
  void Clear();
  /// One entry for each result that was added for the shape; null for an unknown shape.
  [[nodiscard]] const TWyxNestedGroup* GetCoedgeNestedParts(const TWyxShape& shape) const;
  /// In the order of their first moving shapes. Throws `EListError` for a moving shape that has no placement.
  [[nodiscard]] std::vector<TCoedgeNodeInfo> GetInfoList(const TShapeNestedPartDict& placements) const;

 private:
  struct TRecord {
    std::shared_ptr<TWyxShape> Shape;
    TWyxNestedGroup Touched = TWyxNestedGroup();
  };

  TOrderedMap<const TWyxShape*, TRecord> FOriDataRecord;
  TCollection<TWyxNestedPart*> FPartBs;  ///< In the order in which they were first touched.
};

}  // namespace sheetnest
