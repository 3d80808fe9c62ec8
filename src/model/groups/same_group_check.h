#pragma once

#include "model/groups/nested_group.h"

namespace sheetnest {

/// Finds out whether the live parts of two groups are one arrangement, turned and moved. The order of the members
/// does not matter. The groups must outlive the check.
class TCheckSameNestedGroup {
 public:
  TCheckSameNestedGroup(const TWyxNestedGroup& reference, const TWyxNestedGroup& compared)
      : FRefGroup(reference), FTranlateGroup(compared) {}

  /// True when every part finds its own match, within `CoedgeError`. Two empty groups are not the same.
  [[nodiscard]] bool CheckSameGroup();

  // After a success, turning the compared group about the origin and then moving it puts it on the reference.
  /// In (0, 2 pi]; a full turn when the groups lie the same way.
  [[nodiscard]] double GetRadian() const { return FRadian; }
  [[nodiscard]] TPoint2D GetTrans() const { return FTrans; }

 private:
  const TWyxNestedGroup& FRefGroup;
  const TWyxNestedGroup& FTranlateGroup;
  TPoint2D FTrans;
  double FRadian = 0;
};

}  // namespace sheetnest
