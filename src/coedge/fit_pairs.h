#pragma once

#include <vector>

#include "platform/kernel/curve.h"

namespace sheetnest {

/// The stretch of a path's curve that a common line replaces.
struct TFitStretch {
  int Idx = 0;                          ///< Of the shape in the path.
  const TWyxCurve* WyxShape = nullptr;  ///< Its compensated form, to which the parameters belong.
  double SParam = 0;
  double EParam = 0;
};

/// Two straight cuts that lie side by side, and the line down their middle. The line runs the way of the later cut.
struct TCoedgeInfo {
  TFitStretch A;
  TFitStretch B;
  TLine2D Line;

  [[nodiscard]] const TFitStretch& Later() const { return A.Idx < B.Idx ? B : A; }
};

/// The straight cuts of `path` that overlap by more than 0.1, within both tolerances, without coinciding and without
/// belonging to one of `parts`. No stretch is in two pairs.
[[nodiscard]] std::vector<TCoedgeInfo> CollectCoedgeInfos(const std::vector<TWyxShape*>& path,
                                                          const TWyxShapeList& parts, double precision_tol,
                                                          double radian_tol);

}  // namespace sheetnest
