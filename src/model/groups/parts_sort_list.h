#pragma once

#include "model/sheets/nested_part.h"

namespace sheetnest {

/// Placed parts that can be brought into the order in which their sheet cuts them.
class TPartsSortList : public TNestedPartList {
 public:
  explicit TPartsSortList(const TWyxNestResult& sheet) : FNestResult(&sheet) {}

  /// -1 when `a` is cut before `b`, 1 when after it, else 0.
  [[nodiscard]] int CompareByGsNode(const TWyxNestedPart& a, const TWyxNestedPart& b) const;
  void SortByNodeID();

 private:
  const TWyxNestResult* FNestResult;
};

}  // namespace sheetnest
