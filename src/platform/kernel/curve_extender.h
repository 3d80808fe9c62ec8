#pragma once

#include <memory>

#include "platform/kernel/lw_polyline.h"

namespace sheetnest {

class TWyxCurveExtends {
 public:
  /// An open curve made into a closed one: its two ends run on until they meet, each by at most `tol`, and ends that
  /// overshoot each other by no more than that are cut back; ends within `tol` that never meet are joined by a line.
  /// Null when it cannot be closed so. The answer has the curve's style, and may cross itself.
  [[nodiscard]] static std::shared_ptr<TWyxLwPolyline> Extendedshape(const TWyxCurve& curve, double tol);
};

}  // namespace sheetnest
