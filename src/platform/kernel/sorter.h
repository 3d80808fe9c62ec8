#pragma once

#include <span>
#include <vector>

#include "platform/kernel/shapes.h"

namespace sheetnest {

/// How a cutting order is found. With either kind, whatever lies inside another contour is cut before that contour.
enum class TSortKind {
  Nearest = 0,  ///< Always on to the nearest that is left.
  Grid = 5,     ///< In bands that move away from the home point, up one and down the next.
};

[[nodiscard]] std::vector<TGsNode*> SortNodes(const std::vector<TGsNode*>& nodes, TPoint2D home, TSortKind kind);
[[nodiscard]] TWyxShapeList SortShapes(const TWyxShapeList& shapes, TPoint2D home, TSortKind kind);
/// Reorders the nodes of a list; its shapes keep their indices.
void SortCutOrder(TWyxShapes& shapes, TPoint2D home, TSortKind kind);
/// The order inside a part: marks first, then the cuts port by port, what lies inside a contour before it and the
/// outline last. With `shorten_moves` equals are visited nearest first, else as they stand in `drawing_order`.
void SortByLayerAndChannel(TWyxShapes& shapes, bool shorten_moves, const TWyxShapeList& drawing_order = {});

}  // namespace sheetnest
