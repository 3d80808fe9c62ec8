#pragma once

#include <vector>

#include "platform/kernel/block.h"

namespace sheetnest {

/// The fly-scan inserts of a part that hold a cut which crosses its outer contour.
[[nodiscard]] std::vector<TWyxShape*> CheckFlyScanCross(const TWyxBlock& part);
/// The cut shapes of a part that lie inside a hole of a hole, or deeper.
[[nodiscard]] std::vector<TWyxShape*> CheckPartNested(const TWyxBlock& part);
/// Marks the contours of a part that has an outline B as filled or as holes, by how deep they lie in it.
void AdjustCurveMode(TWyxBlock& part);

}  // namespace sheetnest
