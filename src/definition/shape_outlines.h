#pragma once

#include "definition/nest_definer.h"

namespace sheetnest {

/// The grouping samples curves so that no chord strays further than this.
inline constexpr double kGroupingSampling = 0.1;
/// Half the width of the loop that stands for a point or an open curve.
inline constexpr double kSliverReach = 0.001;

/// The tiny clockwise square that stands for a point.
[[nodiscard]] TVPolyline2D LoopAroundPoint(TPoint2D point);

/// The closed outlines that stand for a shape while it is grouped; none for a kind that has no outline.
[[nodiscard]] TVPolyline2DList GetPolygonDList(const TWyxShape& shape, TInsertDegradeType inserts);

}  // namespace sheetnest
