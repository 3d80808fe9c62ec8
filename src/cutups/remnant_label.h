#pragma once

#include <optional>
#include <variant>

#include "platform/geometry/polygon.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {

struct TLabelOptions {
  double Angle = 0;  ///< By which the label is turned about the start of its text.
  /// The corner to keep to (0 left bottom, 1 left top, 2 right top, 3 right bottom; any other code the middle), or the
  /// point to keep nearest to.
  std::variant<int, TPoint2D> Choice = 0;
  int MaxHeight = 0;
  int MinHeight = 0;
  double Margin = 0;
  int LineCount = 1;
  bool StackAlongX = false;  ///< Further lines follow towards +x, not towards +y.
};

struct TLabelPlace {
  int Height = 0;
  TPoint2D Position;  ///< Where the start of the text goes.
};

/// Finds room for a label inside a region (outer loops and holes, in any order) that touches no obstacle. Heights are
/// tried from the largest down, in steps that grow with the root of their range, and the smallest last. The text is
/// only measured. Nothing when even the smallest does not fit; throws for an obstacle without points.
[[nodiscard]] std::optional<TLabelPlace> CalcLabelPlace(const TVPolyline2DList& region,
                                                        const TVPolyline2DList& obstacles, const TWyxText& text,
                                                        const TLabelOptions& options);

}  // namespace sheetnest
