#pragma once

#include "platform/kernel/shapes.h"

namespace sheetnest {

/// Replaces straight cuts of different parts that lie side by side, a little apart, by one line down their middle.
/// Their contours are cut open there and lose their leads; the micro-joints stay. A gap that the kerf does not span is
/// cut across at both ends of the line, so that the parts come free.
class TCoedgePathFitPrecisionAlgo {
 public:
  /// The largest distance, and the largest angle in radians, between two cuts that are fitted.
  TCoedgePathFitPrecisionAlgo(double precision_tol, double radian_tol)
      : FPrecisionTol(precision_tol), FRadianTol(radian_tol) {}
  /// For a value of the configuration: it reaches 0.001 further, and takes cuts up to three degrees apart.
  [[nodiscard]] static TCoedgePathFitPrecisionAlgo ForSetting(double value);

  /// The new path, which shares the untouched shapes with the given one; no given shape is changed. A common line, and
  /// after it the pieces, take the place of the later of its two contours.
  [[nodiscard]] TWyxShapes Execute(const TWyxShapes& ori_paths, const TWyxShapeList& nested_parts);
  /// Also replaces what `new_common_paths` held by copies of the common lines.
  [[nodiscard]] TWyxShapes ExecuteNew(const TWyxShapes& ori_paths, TWyxShapes& new_common_paths,
                                      const TWyxShapeList& nested_parts);

 private:
  double FPrecisionTol;
  double FRadianTol;
  TWyxShapeList FCoedgeAddCurves;
};

/// The path fitted as the configuration says; the path itself when that has fit precision off. `added_lines` is
/// emptied and receives copies of the common lines.
[[nodiscard]] TWyxShapes CheckFitPrecision(const TWyxShapeList& parts, TWyxShapes path, TWyxShapes& added_lines);

}  // namespace sheetnest
